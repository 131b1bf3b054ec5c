// The parser against test262-parser-tests and against real code.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');
const { parse, conformanceFiles } = require('./helpers');
const { LAYOUTS } = require('../../lib/node-layouts');

const CHILD_TYPES = new Set(['Node', 'OptionalNode', 'List', 'SparseList']);

/** The files of a folder with what the parser makes of each, sorted into the two outcomes. */
function classify(folder, t) {
  const outcomes = { accepted: [], rejected: [] };
  for (const file of conformanceFiles(folder)) {
    const ast = parse(file.source, { sourceType: file.sourceType });
    outcomes[ast.diagnostics.length > 0 ? 'rejected' : 'accepted'].push({ ...file, ast });
  }
  const { accepted, rejected } = outcomes;
  t.diagnostic(`${folder}/: ${accepted.length} accepted, ${rejected.length} rejected`);
  return outcomes;
}

/** Every node reachable from the root, each with its parent (reachable in the same way). */
function* reachable(ast) {
  const stack = [[ast.root, null]];
  while (stack.length > 0) {
    const [id, parent] = stack.pop();
    const node = { ...ast.node(id), parent };
    yield node;
    for (const [field, [type]] of Object.entries(LAYOUTS[node.kind])) {
      if (!CHILD_TYPES.has(type)) continue;
      for (const child of [node.fields[field]].flat()) {
        if (child !== null) stack.push([child, node]);
      }
    }
  }
}

const name = (file) => `${file.name} ${JSON.stringify(file.source.slice(0, 60))}`;

for (const folder of ['pass', 'pass-explicit']) {
  test(`${folder}/: every valid program is accepted`, (t) => {
    const { rejected } = classify(folder, t);
    assert.deepEqual(rejected.map(name), []);
  });
}

// Invalid programs the parser is right to accept: each excuse names a rule that the parser leaves
// to the semantic passes (strictness, placement, duplicates, regular-expression patterns) or a
// form that the language has allowed since the suite was written. Each test looks at the tree, so
// that it excuses only the construct it names.
const isModuleItem = ({ kind }) => /^(Import|Export\w*)Declaration$/.test(kind);
const isStrict = (file, nodes) =>
  file.sourceType === 'module' ||
  nodes.some(({ kind, fields }) => kind === 'Directive' && fields.raw === 'use strict');
// An escape in the raw text of a string: a backslash that is not itself escaped.
const hasEscape = (raw, body) => new RegExp(`(^|[^\\\\])(\\\\\\\\)*\\\\(${body})`).test(raw);
const EXCUSES = {
  // Legacy octal literals and escapes, and \8 \9, are errors only in strict code.
  'strict-mode octal': (file, nodes) =>
    isStrict(file, nodes) &&
    nodes.some(
      ({ kind, fields }) =>
        (kind === 'NumericLiteral' && /^0\d/.test(fields.raw)) ||
        (kind === 'StringLiteral' && hasEscape(fields.raw, '0\\d|[1-9]')),
    ),
  // Allowed in sloppy strings since ES2021 (\8 \9) and in every string since ES2019 (LS, PS).
  'string escapes valid today': (_, nodes) =>
    nodes.some(
      ({ kind, fields }) =>
        kind === 'StringLiteral' &&
        (hasEscape(fields.raw, '[89]') || /[\u2028\u2029]/.test(fields.raw)),
    ),
  // The pattern of a regular expression is checked by the regular-expression validator.
  'u-flag pattern': (_, nodes) =>
    nodes.some(({ kind, fields }) => kind === 'RegExpLiteral' && fields.flags.includes('u')),
  // Class fields are part of the language since ES2022.
  'class fields': (_, nodes) => nodes.some(({ kind }) => kind === 'PropertyDefinition'),
  // A second `default` clause is the semantic builder's to report.
  'two default clauses': (file, nodes) =>
    nodes.some(
      ({ kind, fields }) =>
        kind === 'SwitchStatement' &&
        fields.cases.filter((id) => file.ast.node(id).fields.test === null).length > 1,
    ),
  // Initializers, and several declarators, in for-in and for-of heads: the semantic builder's.
  'for-in/of head declarators': (file, nodes) =>
    nodes.some(
      ({ kind, fields, parent }) =>
        kind === 'VariableDeclaration' &&
        /^For(In|Of)Statement$/.test(parent?.kind ?? '') &&
        (fields.declarators.length > 1 ||
          file.ast.node(fields.declarators[0]).fields.initializer !== null),
    ),
  // A function declaration as the body of a loop or `with`: the semantic builder's.
  'function declaration as a body': (_, nodes) =>
    nodes.some(
      ({ kind, fields, parent }) =>
        kind === 'Function' &&
        !fields.isExpression &&
        /^(While|DoWhile|For|ForIn|ForOf|With)Statement$/.test(parent?.kind ?? ''),
    ),
  // Where an import or export may stand: in a script nowhere, in a module at its top level only.
  'module item placement': (file, nodes) =>
    nodes.some(
      (node) =>
        isModuleItem(node) && (file.sourceType === 'script' || node.parent.kind !== 'Program'),
    ),
};

test('fail/: every invalid program is rejected, unless its error is not the parser’s', (t) => {
  const uses = Object.fromEntries(Object.keys(EXCUSES).map((excuse) => [excuse, 0]));
  const unexcused = classify('fail', t).accepted.filter((file) => {
    const nodes = [...reachable(file.ast)];
    const excuse = Object.keys(EXCUSES).find((key) => EXCUSES[key](file, nodes));
    if (excuse) uses[excuse] += 1;
    return !excuse;
  });
  t.diagnostic(`excused: ${JSON.stringify(uses)}`);
  assert.deepEqual(unexcused.map(name), []);
});

test('early/: every program parses to an outcome, whatever the semantic passes will say', (t) => {
  // Most early errors are the semantic passes' to report; the parser only has to come back.
  const { accepted, rejected } = classify('early', t);
  assert.equal(accepted.length + rejected.length, conformanceFiles('early').length);
});

const MODULES = path.join(__dirname, '../../node_modules');

/** The JavaScript files under a folder of node_modules, recursively. */
function sources(folder) {
  return fs.readdirSync(path.join(MODULES, folder), { withFileTypes: true }).flatMap((entry) => {
    const file = path.join(folder, entry.name);
    if (entry.isDirectory()) return sources(file);
    return /\.(c|m)?js$/.test(entry.name) ? [path.join(MODULES, file)] : [];
  });
}

test('real code parses with no diagnostic, as the module or script it is', (t) => {
  const files = [...sources('three'), ...sources('typescript/lib')];
  const failures = [];
  const sourceTypes = {};
  for (const file of files) {
    const ast = parse(fs.readFileSync(file, 'utf8'), { sourceType: 'unambiguous' });
    sourceTypes[path.relative(MODULES, file)] = ast.header.sourceType;
    if (ast.diagnostics.length > 0) failures.push(`${file}: ${ast.diagnostics[0].message}`);
  }
  t.diagnostic(`${files.length} files`);
  assert.deepEqual(failures, []);
  assert.equal(sourceTypes['three/build/three.module.js'], 'module');
  assert.equal(sourceTypes['three/build/three.cjs'], 'script');
  assert.equal(sourceTypes['typescript/lib/typescript.js'], 'script');
});
