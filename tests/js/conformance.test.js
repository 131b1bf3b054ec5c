// The parser against test262-parser-tests.
'use strict';

const assert = require('node:assert/strict');
const { test } = require('node:test');
const { parse, conformanceFiles } = require('./helpers');

/** The files of a folder, sorted by what the parser makes of them. */
function classify(folder, t) {
  const outcomes = { accepted: [], rejected: [], unsupported: [] };
  for (const file of conformanceFiles(folder)) {
    const { diagnostics } = parse(file.source, { sourceType: file.sourceType });
    const unsupported = diagnostics.some(({ message }) => message.endsWith('not supported yet'));
    outcomes[unsupported ? 'unsupported' : diagnostics.length > 0 ? 'rejected' : 'accepted'].push(file);
  }
  const counts = Object.entries(outcomes).map(([outcome, files]) => `${files.length} ${outcome}`);
  t.diagnostic(`${folder}/: ${counts.join(', ')}`);
  return outcomes;
}

test('valid programs are accepted, unless they need grammar that is not built', (t) => {
  const { accepted, rejected } = classify('pass', t);
  assert.deepEqual(rejected, []);
  assert.ok(accepted.length >= 769);
});

test('invalid programs are rejected, unless the error is not the parser’s to find', (t) => {
  const excuses = [
    /['"]use strict['"]/, // Strict-mode rules, for the semantic pass.
    /default: default:/, // Likewise.
    /^\/.*\/u;?$/, // The grammar of a pattern, for the regular-expression validator.
    /\\[89]|[\u2028\u2029]/, // In a string; valid since the suite was written.
    /^\(class \{a(=0)?\}\)\s*$/, // Class fields: valid since the suite was written.
    /^for ?\((var|let|const) [^;]*=[^;]* (in|of) /, // Initializers in for-in and for-of heads,
    /^for ?\(var \w+, \w+ in /, // and several declarators there, for the semantic pass.
    /^(for|while|with) ?\(.*\) function /, // Function declarations as loop bodies: likewise.
  ];
  // Where an import or export may stand is for the semantic pass: in a script, or inside a block
  // or a statement body of a module.
  const isMisplacedModuleItem = ({ source, sourceType }) =>
    sourceType === 'script'
      ? /(^|[;{})])\s*(import\s*[^\s(.]|export\s)/.test(source)
      : /[{)]\s*(import|export)\s/.test(source);
  const isExcused = ({ source, sourceType }) =>
    excuses.some((excuse) => excuse.test(source)) ||
    (sourceType === 'module' && /\\1|^01/.test(source)) ||
    isMisplacedModuleItem({ source, sourceType });
  assert.deepEqual(classify('fail', t).accepted.filter((file) => !isExcused(file)), []);
});
