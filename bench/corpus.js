// The sources that the benchmark runs on.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const zarn = require('..');
const wire = require('../lib/wire');

const DEFAULT_FILES = ['typescript/lib/typescript.js', 'three/build/three.module.js'].map((file) =>
  path.join(__dirname, '..', 'node_modules', file),
);

/** The diagnostics of zarn's parse. */
function zarnDiagnostics(text, sourceType) {
  const bytes = Buffer.from(text);
  const result = zarn.parseSync(bytes, text.length, wire.encodeParseOptions({ sourceType }));
  return wire.decodeAst(result, bytes).diagnostics;
}

const sourceTypeOf = (text) => (/^(import|export)\b/m.test(text) ? 'module' : 'commonjs');

/**
 * A parse that stops at its first error would be timed as very fast, so a file that zarn does not
 * read whole without a diagnostic is not timed at all.
 */
function load(file) {
  const text = fs.readFileSync(file, 'utf8');
  const sourceType = sourceTypeOf(text);
  const [first] = zarnDiagnostics(text, sourceType);
  if (first) {
    const line = text.slice(0, first.start).split('\n').length;
    throw new Error(`${file}:${line}: zarn reports "${first.message}"; the benchmark times whole files`);
  }
  return { name: path.basename(file), text, sourceType };
}

module.exports = { DEFAULT_FILES, load };
