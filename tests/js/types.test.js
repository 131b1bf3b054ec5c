// TypeScript types nested as deep as a source can write them, on the main thread and on the small
// stack of a Worker.
'use strict';

const assert = require('node:assert/strict');
const { once } = require('node:events');
const test = require('node:test');
const { Worker } = require('node:worker_threads');
const { parse } = require('./helpers');

const HELPERS = JSON.stringify(require.resolve('./helpers'));

/** Runs in the main thread and in Workers, so it takes all it needs as its argument. */
function outcomes({ parse }) {
  const outcome = (source) => {
    const { diagnostics } = parse(source, { lang: 'ts' });
    return diagnostics.length === 0 || diagnostics.map(({ message }) => message).join('\n');
  };
  const nested = (open, close, levels) => `let x: ${open.repeat(levels)}T${close.repeat(levels)};`;
  return [
    ['A<', '>'],
    ['(', ')'],
    ['{a:', '}'],
    ['[', ']'],
    ['A[', ']'],
    ['keyof ', ''],
    ['T extends U ? X : ', ''],
    ['T extends (', ') ? X : Y'],
    ['() => ', ''],
    ['(a: ', ') => X'],
    ['`${', '}`'],
    ['{ [K in ', ']: V }'],
    ['typeof import("m")<', '>'],
  ].flatMap(([open, close]) => [outcome(nested(open, close, 200)), outcome(nested(open, close, 100_000))]);
}

const TOO_DEEP = 'Maximum nesting depth exceeded';
const EXPECTED_OUTCOMES = Array.from({ length: 13 }, () => [true, TOO_DEEP]).flat();

async function inWorker(body, options) {
  const code = `require('node:worker_threads').parentPort.postMessage((${body})(require(${HELPERS})))`;
  const [result] = await once(new Worker(code, { eval: true, ...options }), 'message');
  return result;
}

test('deeply nested types are a diagnostic, on any stack', async () => {
  assert.deepEqual(outcomes({ parse }), EXPECTED_OUTCOMES);
  assert.deepEqual(await inWorker(outcomes), EXPECTED_OUTCOMES);
  assert.deepEqual(await inWorker(outcomes, { resourceLimits: { stackSizeMb: 0.5 } }), EXPECTED_OUTCOMES);
});

test('long unions and intersections are lists, not nestings', () => {
  for (const op of [' | ', ' & ']) {
    const source = `let x: ${'A'.concat(op).repeat(200_000)}B;`;
    assert.deepEqual(parse(source, { lang: 'ts' }).diagnostics, []);
  }
});
