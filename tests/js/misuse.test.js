// Whatever JavaScript passes, the process goes on.
'use strict';

const assert = require('node:assert/strict');
const { constants } = require('node:buffer');
const { execFileSync } = require('node:child_process');
const { once } = require('node:events');
const { test } = require('node:test');
const { Worker } = require('node:worker_threads');
const { zarn, parse, transform } = require('./helpers');

const HELPERS = JSON.stringify(require.resolve('./helpers'));
const a = Buffer.from('a');
const ENTRY_POINTS = [
  { call: zarn.parseSync, options: 0, badOptions: 0x601 },
  { call: zarn.transformSync, options: Buffer.alloc(0), badOptions: Buffer.alloc(16) },
];

for (const { call, options, badOptions } of ENTRY_POINTS) {
  test(`${call.name} refuses bad arguments`, () => {
    const notUtf8 = ['InvalidArg', 'source is not valid UTF-8'];
    const wrongLength = ['InvalidArg', '`utf16Length` does not match the source'];
    const notBuffer = (name, type) => ['InvalidArg', `Expected a Buffer or typed array for \`${name}\`, but received ${type}`];
    const cases = [
      [[], ...notBuffer('source', 'undefined')],
      [['a', 1, options], ...notBuffer('source', 'string')],
      [[new ArrayBuffer(1), 1, options], ...notBuffer('source', 'object')],
      [[a, '1', options], 'NumberExpected', /string/],
      [[a, 1n, options], 'NumberExpected', /bigint/],
      [[a, 1], ...(options === 0 ? ['NumberExpected', /undefined/] : notBuffer('options', 'undefined'))],
      [[a, 1, badOptions], 'InvalidArg', 'invalid bridge value for `options`'],
      [[Buffer.from([0x22, 0xed, 0xa0, 0x80, 0x22]), 3, options], ...notUtf8],
      [[Buffer.from([0x2f, 0x2f, 0xf0]), 3, options], ...notUtf8],
      [[Buffer.from('é'), 2, options], ...wrongLength],
      [[a, -1, options], ...wrongLength],
    ];
    if (constants.MAX_LENGTH >= 2 ** 32) {
      // Never written to, so it takes no memory.
      const huge = Buffer.allocUnsafeSlow(2 ** 32);
      cases.push([[huge, 0, options], 'InvalidArg', 'source is longer than 4294967295 bytes']);
    }
    for (const [args, code, message] of cases) {
      assert.throws(() => call(...args), { name: 'Error', code, message });
    }
  });

  test(`${call.name} reads a detached Buffer as empty`, () => {
    const detached = Buffer.alloc(8);
    structuredClone(detached.buffer, { transfer: [detached.buffer] });
    assert.deepEqual(call(detached, 0, options), call(Buffer.alloc(0), 0, options));
  });

  test(`${call.name} reads any view of no bytes as empty, and a wider view by its bytes`, () => {
    const empty = call(Buffer.alloc(0), 0, options);
    const views = [Buffer.from(''), Buffer.from('abc').subarray(1, 1), new Uint16Array(0), new DataView(new ArrayBuffer(0))];
    for (const view of views) {
      assert.deepEqual(call(view, 0, options), empty);
      assert.throws(() => call(view, 1, options), { code: 'InvalidArg', message: '`utf16Length` does not match the source' });
    }
    // Two bytes, one element: "aa".
    const wide = new Uint16Array([0x6161]);
    assert.deepEqual(call(wide, 2, options), call(Buffer.from('aa'), 2, options));
    assert.deepEqual(call(new DataView(wide.buffer), 2, options), call(Buffer.from('aa'), 2, options));
  });
}

/** Runs in the main thread and in Workers, so it takes all it needs as its argument. */
function outcomes({ transform }) {
  const outcome = (source) => {
    const { code, diagnostics } = transform(source, { sourceMap: true, codegen: { minify: true } });
    return diagnostics[0]?.message ?? code === `${source};`;
  };
  // Printed back, the form need not keep its spelling.
  const printed = (source) => {
    const { code, diagnostics } = transform(source, { sourceMap: true, codegen: { minify: true } });
    return diagnostics[0]?.message ?? code.length > 0;
  };
  const nested = (open, close, levels) => `${open.repeat(levels)}a${close.repeat(levels)}`;
  return [
    outcome(nested('(', ')', 1000)),
    outcome(nested('(', ')', 100_000)),
    outcome(nested('{', '}', 100_000)),
    outcome(nested('a=', '', 100_000)),
    outcome(nested('', '+a', 1_000_000)),
    outcome(nested('', '.a()', 1_000_000)),
    // Every other form that nests, first at a depth that prints, then at one that cannot parse.
    ...[
      ['[', ']'],
      ['x={a:', '}'],
      ['`${', '}`'],
      ['function f(){', '}'],
      ['()=>', ''],
      ['x=>', ''],
      ['async()=>', ''],
      ['(class{[', ']})'],
      ['[', ']=b'],
      ['x={a:', '}=b'],
      ['function*g(){yield ', '}'],
      ['new ', ''],
      ['!', ''],
    ].flatMap(([open, close]) => [printed(nested(open, close, 500)), outcome(nested(open, close, 100_000))]),
  ];
}

const TOO_DEEP = 'Maximum nesting depth exceeded';
const EXPECTED_OUTCOMES = [
  ...[true, TOO_DEEP, TOO_DEEP, TOO_DEEP, true, true],
  ...Array.from({ length: 13 }, () => [true, TOO_DEEP]).flat(),
];

async function inWorker(body, options) {
  const code = `require('node:worker_threads').parentPort.postMessage((${body})(require(${HELPERS})))`;
  const [result] = await once(new Worker(code, { eval: true, ...options }), 'message');
  return result;
}

test('deep nesting is a diagnostic and long chains are trees', async () => {
  assert.deepEqual(outcomes({ transform }), EXPECTED_OUTCOMES);
  assert.deepEqual(await inWorker(outcomes), EXPECTED_OUTCOMES);
});

/** The same with the semantic pass on: chains that the parser builds in a loop, however long, and
 * nesting as deep as the parser allows. */
function semanticOutcomes({ transform }) {
  const outcome = (source, lang) => {
    const { code, diagnostics } = transform(source, { parse: { semantic: true, lang } });
    return diagnostics[0]?.message ?? code.length > source.length / 2;
  };
  const nested = (open, close, levels) => `${open.repeat(levels)}a${close.repeat(levels)}`;
  return [
    ...['&&a', '.a()', '?.a', '[a]', '`t`'].map((link) => outcome(nested('', link, 1_000_000))),
    ...[' as T', '!', ' satisfies T'].map((link) => outcome(nested('', link, 100_000), 'ts')),
    ...[
      ['(', ')'],
      ['[', ']'],
      ['[', ']=b'],
      ['()=>', ''],
      ['async()=>', ''],
      ['a?b:', ''],
      ['a=', ''],
      ['new ', ''],
      ['!', ''],
      ['{', '}'],
    ].map(([open, close]) => outcome(nested(open, close, 3990))),
    ...[
      ['x={a:', '}'],
      ['function f(){', '}'],
    ].map(([open, close]) => outcome(nested(open, close, 1990))),
    outcome(nested('(class{[', ']})', 1300)),
  ];
}

test('with the semantic pass, long chains and deep nesting are walked', async () => {
  const expected = Array.from({ length: 21 }, () => true);
  assert.deepEqual(semanticOutcomes({ transform }), expected);
  assert.deepEqual(await inWorker(semanticOutcomes), expected);
});

test('a call from the bottom of a Worker’s stack does not overrun it', async () => {
  const fromTheBottom = ({ parse }) => {
    const source = `${'f('.repeat(3900)}${')'.repeat(3900)}`;
    const descend = () => {
      try {
        return descend();
      } catch {
        return parse(source).diagnostics[0].message;
      }
    };
    return descend();
  };
  assert.equal(await inWorker(fromTheBottom), TOO_DEEP);
  assert.equal(await inWorker(fromTheBottom, { resourceLimits: { stackSizeMb: 0.5 } }), TOO_DEEP);
});

test('Workers can come and go in a process whose main thread never loads the addon', () => {
  const worker = JSON.stringify(`require(${HELPERS}).transform('a + b')`);
  execFileSync(process.execPath, [
    '-e',
    `const { Worker } = require('node:worker_threads');
     const start = (left) => left && new Worker(${worker}, { eval: true }).on('exit', () => start(left - 1));
     start(4);`,
  ]);
});

test('large results stay whole after collections, and threads can end holding them', () => {
  // Results of this size keep their characters outside the engine's heap until they are collected.
  const body = `const { transform } = require(${HELPERS});
    const make = (extra) => transform(\`//\${extra}\\n\${'x;\\n'.repeat(100_000)}\`).code;
    globalThis.kept = ['', 'é', '😀'].map(make);
    for (let i = 0; i < 10; i++) make('é');
    globalThis.gc?.();
    if (kept[2].length !== 300_005 || kept.some((code) => !code.endsWith('x;\\n'))) process.exit(1);`;
  execFileSync(process.execPath, [
    '--expose-gc',
    '-e',
    `${body}
     const { Worker } = require('node:worker_threads');
     const start = (left) => left && new Worker(${JSON.stringify(body)}, { eval: true }).on('exit', () => start(left - 1));
     start(3);`,
  ]);
});

test('many comments beside many parentheses do not stall their removal', () => {
  const source = `a${'/**/'.repeat(200_000)}${'+(a)'.repeat(200_000)}`;
  assert.equal(parse(source, { preserveParens: false }).header.commentCount, 200_000);
});
