// Every call runs on the thread that makes it: even on a large source, none leaves a thread behind.
'use strict';

const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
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

test('a Worker that exits after large calls leaves the process running', () => {
  // The engine may release a large result string after the Worker that made it is gone, with code
  // of the addon; a separate process shows whether that takes the process down.
  const script = `
    const { Worker } = require('node:worker_threads');
    const worker = new Worker(${JSON.stringify(`
      const zarn = require(${JSON.stringify(require.resolve('../../build/zarn.node'))});
      const wire = require(${JSON.stringify(require.resolve('../../lib/wire'))});
      const source = 'a;\\n'.repeat(200000);
      const bytes = Buffer.from(source);
      zarn.transformSync(bytes, source.length, wire.encodeTransformOptions({}));
      zarn.transformSync(bytes, source.length, wire.encodeTransformOptions({ sourceMap: true }));
      zarn.parseSync(bytes, source.length, 0);
    `)}, { eval: true });
    worker.on('exit', (code) => setTimeout(() => console.log('exit', code), 50));
  `;
  const child = spawnSync(process.execPath, ['-e', script], { encoding: 'utf8' });
  assert.equal(child.signal, null, child.stderr);
  assert.equal(child.status, 0, child.stderr);
  assert.equal(child.stdout.trim(), 'exit 0');
});
