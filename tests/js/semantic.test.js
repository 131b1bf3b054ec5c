// The semantic switch of parseSync and transformSync.
'use strict';

const assert = require('node:assert/strict');
const { test } = require('node:test');
const { parse, transform } = require('./helpers');

const messages = (diagnostics) => diagnostics.map(({ message, start, end }) => [message, start, end]);

test('parseSync reports the semantic errors after the parser’s, in the order found', () => {
  const source = 'a: a: ; return 1; break;';
  assert.deepEqual(messages(parse(source, { sourceType: 'script' }).diagnostics), [
    ["'return' statement is only valid inside a function", 8, 14],
  ]);
  // Appended, not sorted: the duplicate label lies before the parser's error.
  assert.deepEqual(messages(parse(source, { sourceType: 'script', semantic: true }).diagnostics), [
    ["'return' statement is only valid inside a function", 8, 14],
    ["Duplicate label 'a'", 3, 4],
    ['Illegal break statement', 18, 24],
  ]);
  assert.deepEqual(parse(source, { sourceType: 'script', semantic: false }).diagnostics.length, 1);
});

test('semantic diagnostics arrive with their labels and help, in UTF-16 positions', () => {
  const [duplicate] = parse('"é😀"; switch (a) { default: default: }', { semantic: true }).diagnostics;
  const { severity, message, start, end, labels } = duplicate;
  assert.deepEqual({ severity, message, start, end, labels }, {
    severity: 0,
    message: 'A switch statement can only have one default clause',
    start: 29,
    end: 37,
    labels: [{ start: 20, end: 28, text: 'first default defined here' }],
  });
  const [jump] = parse('"é"; break;', { sourceType: 'script', semantic: true }).diagnostics;
  assert.deepEqual(
    [jump.start, jump.help],
    [5, "A 'break' statement can only be used within an enclosing iteration or switch statement"],
  );
});

test('transformSync runs the pass only on a parse without errors', () => {
  assert.equal(transform('let a; let b;', { parse: { semantic: true } }).code, 'let a;\nlet b;\n');
  // A semantic error stops the pipeline before printing; without the switch the code prints.
  const redeclared = transform('let a; var a;', { parse: { semantic: true } });
  assert.deepEqual([redeclared.code, messages(redeclared.diagnostics)], [
    '',
    [["Identifier 'a' has already been declared", 11, 12]],
  ]);
  assert.equal(transform('let a; var a;').code, 'let a;\nvar a;\n');
  // After a parse error no semantic error is looked for.
  const failed = transform('a: a: ; (', { parse: { semantic: true } });
  assert.deepEqual(messages(failed.diagnostics), [['Unterminated parenthesized expression', 8, 9]]);
});

test('each parameter list decides for itself whether it may repeat a name', () => {
  const repeated = (name) => `Identifier '${name}' has already been declared`;
  const cases = [
    ['function f(a, a, a) {} function g(b, b = 1) {}', [repeated('b')]],
    ['function g(b, b = 1) {} function f(a, a, a) {}', [repeated('b')]],
    ['function f(a, a) { function g(b, [b]) {} }', [repeated('b')]],
    ['function f(a, a) { "use strict"; } function g(b, b) {}', [repeated('a')]],
  ];
  for (const [source, expected] of cases) {
    const found = parse(source, { sourceType: 'script', semantic: true }).diagnostics;
    assert.deepEqual(found.map(({ message }) => message), expected, source);
  }
});

/** Statements and expressions nested as deep as the parser reads them; runs in Workers too. */
function nestedOutcomes({ parse }) {
  const depth = 1900;
  // The opening, the innermost text and the closing of each form.
  const forms = {
    blocks: ['{', 'a;', '}'],
    ifs: ['if (a) ', ';', ''],
    loops: ['for (let i of a) while (b) ', ';', ''],
    functions: ['function f(a = 1) { var b;', '', '}'],
    arrows: ['() => ', 'a', ''],
    classes: ['class A { static {', '', '} }'],
    catches: ['try {} catch ({ e }) {', '', '}'],
    switches: ['switch (a) { case 1: ', '', '}'],
    parentheses: ['(', 'a', ')'],
  };
  const outcomes = {};
  const labels = Array.from({ length: depth }, (_, i) => `l${i}: `).join('') + ';';
  const patterns = `var ${'['.repeat(depth)}a${']'.repeat(depth)} = b;`;
  const sources = Object.entries(forms).map(([name, [open, inner, close]]) => [
    name,
    `${open.repeat(depth)}${inner}${close.repeat(depth)}`,
  ]);
  for (const [name, source] of [...sources, ['labels', labels], ['patterns', patterns]]) {
    const { diagnostics } = parse(source, { sourceType: 'script', semantic: true });
    outcomes[name] = diagnostics.length === 0 ? true : diagnostics.at(-1).message;
  }
  // Chains that the parser builds in a loop have no depth of their own.
  const chains = ['a' + ' + a'.repeat(200_000), 'a' + '.b'.repeat(200_000), 'f' + '()'.repeat(200_000)];
  outcomes.chains = chains.every((chain) => parse(chain, { semantic: true }).diagnostics.length === 0);
  return outcomes;
}

test('the pass follows the deepest trees that parse, on any stack', async () => {
  const { once } = require('node:events');
  const { Worker } = require('node:worker_threads');
  const helpers = JSON.stringify(require.resolve('./helpers'));
  const inWorker = async (options) => {
    const code = `require('node:worker_threads').parentPort.postMessage((${nestedOutcomes})(require(${helpers})))`;
    const [result] = await once(new Worker(code, { eval: true, ...options }), 'message');
    return result;
  };
  const everyOk = (outcomes) => Object.values(outcomes).every((outcome) => outcome === true);
  assert.ok(everyOk(nestedOutcomes({ parse })));
  assert.ok(everyOk(await inWorker({})));
  // On a small stack the parser or the pass may stop earlier, with a diagnostic.
  for (const outcome of Object.values(await inWorker({ resourceLimits: { stackSizeMb: 0.5 } }))) {
    assert.ok(outcome === true || outcome === 'Maximum nesting depth exceeded', outcome);
  }
});
