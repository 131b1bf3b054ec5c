// The semantic switch on TypeScript and JSX sources.
'use strict';

const assert = require('node:assert/strict');
const { test } = require('node:test');
const { parse, transform } = require('./helpers');

const messages = (diagnostics) => diagnostics.map(({ message }) => message);

test('JSX attribute strings are taken as written, so a module prints them', () => {
  const source = '<input pattern="(a)\\1" title="C:\\2024" />;\n';
  const result = transform(source, { parse: { lang: 'jsx', semantic: true } });
  assert.deepEqual(messages(result.diagnostics), []);
  assert.equal(result.code, source);
  // A string of an expression inside the element is still strict code.
  const strict = transform('<a b={"\\1"} />;', { parse: { lang: 'jsx', semantic: true } });
  assert.deepEqual(messages(strict.diagnostics), ['Octal escape sequences are not allowed in strict mode.']);
});

test('a CommonJS TypeScript source may import and export', () => {
  const source = 'import a from "a"; export const b = a;';
  const options = { sourceType: 'commonjs', semantic: true };
  assert.deepEqual(messages(parse(source, { ...options, lang: 'ts' }).diagnostics), []);
  assert.deepEqual(messages(parse(source, { ...options, lang: 'js' }).diagnostics), [
    'Cannot use import statement outside a module',
    "Cannot use 'export' declaration outside a module",
  ]);
});

/** TypeScript and JSX nested as deep as the parser reads them; runs in Workers too. */
function nestedOutcomes({ parse }) {
  const depth = 1900;
  // The text before, the opening, the innermost text, the closing and the text after each form,
  // and its language.
  const forms = {
    namespaces: ['', 'namespace N { ', 'export const a = 1;', ' }', '', 'ts'],
    ambientModules: ['declare module "m" { ', 'namespace N { ', '', ' }', ' }', 'ts'],
    parenthesizedTypes: ['type T = ', '(', 'a', ')', '', 'ts'],
    functionTypes: ['let f: ', '(a: ', 'b', ') => void', '', 'ts'],
    conditionalTypes: ['type T = ', 'X extends infer U ? ', 'U', ' : never', '', 'ts'],
    mappedTypes: ['let m: ', '{ [K in keyof T]: ', 'K', ' }', '', 'ts'],
    tuples: ['let t: ', '[a: ', 'b', ']', '', 'ts'],
    typeArguments: ['let a: ', 'A<', 'B', '>', '', 'ts'],
    elements: ['', '<A x={y}>', '', '</A>', '', 'jsx'],
  };
  const outcomes = {};
  const sources = Object.entries(forms).map(([name, [head, open, inner, close, tail, lang]]) => [
    name,
    `${head}${open.repeat(depth)}${inner}${close.repeat(depth)}${tail}`,
    lang,
  ]);
  // A member of a type literal takes the parser two levels.
  const half = Math.floor(depth * 0.7);
  sources.push(['typeLiterals', `let o: ${'{ a: '.repeat(half)}b${' }'.repeat(half)}`, 'ts']);
  for (const [name, source, lang] of sources) {
    const { diagnostics } = parse(source, { lang, semantic: true });
    outcomes[name] = diagnostics.length === 0 ? true : diagnostics.at(-1).message;
  }
  // Chains that the parser builds in a loop have no depth of their own.
  const length = 200_000;
  const chains = [
    ['let a: T' + '[]'.repeat(length) + ';', 'ts'],
    ['let a: T' + '["k"]'.repeat(length) + ';', 'ts'],
    ['let a: A' + '.B'.repeat(length) + ';', 'ts'],
    ['let a: typeof a' + '.b'.repeat(length) + ';', 'ts'],
    ['import X = A' + '.B'.repeat(length) + ';', 'ts'],
    ['namespace A' + '.B'.repeat(length) + ' {}', 'ts'],
    ['<a' + '.b'.repeat(length) + ' />;', 'jsx'],
  ];
  outcomes.chains = chains.every(
    ([source, lang]) => parse(source, { lang, semantic: true }).diagnostics.length === 0,
  );
  return outcomes;
}

test('the pass follows the deepest TypeScript and JSX that parse, on any stack', async () => {
  const { once } = require('node:events');
  const { Worker } = require('node:worker_threads');
  const helpers = JSON.stringify(require.resolve('./helpers'));
  const inWorker = async (options) => {
    const code = `require('node:worker_threads').parentPort.postMessage((${nestedOutcomes})(require(${helpers})))`;
    const [result] = await once(new Worker(code, { eval: true, ...options }), 'message');
    return result;
  };
  const everyOk = (outcomes) => Object.values(outcomes).every((outcome) => outcome === true);
  assert.deepEqual(Object.entries(nestedOutcomes({ parse })).filter(([, ok]) => ok !== true), []);
  assert.ok(everyOk(await inWorker({})));
  // On a small stack the parser or the pass may stop earlier, with a diagnostic.
  for (const outcome of Object.values(await inWorker({ resourceLimits: { stackSizeMb: 0.5 } }))) {
    assert.ok(outcome === true || outcome === 'Maximum nesting depth exceeded', outcome);
  }
});
