// Every call runs on the thread that makes it: even on a large source, none leaves a thread behind.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const { test } = require('node:test');
const { zarn, wire, transform } = require('./helpers');

const STATUS = '/proc/self/status';

/** The threads of this process, as the kernel counts them. */
function threadCount() {
  return Number(/^Threads:\s+(\d+)$/m.exec(fs.readFileSync(STATUS, 'utf8'))[1]);
}

test('large calls start no thread', { skip: !fs.existsSync(STATUS) && 'no /proc' }, () => {
  const source = fs.readFileSync(`${__dirname}/../../node_modules/three/build/three.module.js`, 'utf8');
  const bytes = Buffer.from(source);
  const before = threadCount();

  for (const codegen of [{}, { minify: true }]) {
    const { code, map } = transform(source, { sourceMap: true, parse: { sourceType: 'module' }, codegen });
    assert.ok(code.length > 100_000 && map.length > 100_000);
  }
  const flat = zarn.parseSync(bytes, source.length, wire.encodeParseOptions({ sourceType: 'module' }));
  const ast = wire.decodeAst(flat, bytes);
  const section = (view) => Buffer.from(view.buffer, view.byteOffset, view.byteLength);
  const code = zarn.generateSync(
    flat.subarray(0, 40),
    section(ast.spans),
    section(ast.kinds),
    section(ast.payloads),
    section(ast.extra),
    Buffer.concat([bytes, ast.store]),
    0,
  );
  assert.ok(code.length > 100_000);

  assert.equal(threadCount(), before);
});
