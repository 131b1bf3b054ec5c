'use strict';

const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const path = require('node:path');
const { test } = require('node:test');
const { zarn } = require('./helpers');

const root = path.join(__dirname, '../..');

test('the exports come in order and functions bear their names', () => {
  const functions = ['transformSync', 'parseSync', 'sourceTypeFromPath', 'langFromPath', 'generateSync'];
  assert.deepEqual(Object.keys(zarn), [...functions, 'CommentMode', 'Lang', 'SourceType']);
  for (const name of functions) assert.equal(zarn[name].name, name);
});

test('the enums are plain objects with their members in order', () => {
  const enums = {
    CommentMode: { All: 'all', None: 'none' },
    Lang: { Js: 'js', Ts: 'ts', Jsx: 'jsx', Tsx: 'tsx', Dts: 'dts' },
    SourceType: { Module: 'module', Script: 'script', CommonJs: 'commonjs', Unambiguous: 'unambiguous' },
  };
  const descriptors = (object) => Object.entries(Object.getOwnPropertyDescriptors(object));
  for (const [name, expected] of Object.entries(enums)) {
    assert.deepEqual(zarn[name], expected);
    assert.deepEqual(descriptors(zarn[name]), descriptors(expected));
  }
});

test('paths are classified by their suffix', () => {
  const cases = [
    ['', 'unambiguous', 'js'],
    ['ts', 'unambiguous', 'js'],
    ['mjs', 'unambiguous', 'js'],
    ['.ts', 'unambiguous', 'ts'],
    ['.d.ts', 'unambiguous', 'dts'],
    ['d.ts', 'unambiguous', 'ts'],
    ['a.js', 'unambiguous', 'js'],
    ['.mjs', 'module', 'js'],
    ['a.cjs', 'commonjs', 'js'],
    ['a.mts', 'module', 'ts'],
    ['a.cts', 'commonjs', 'ts'],
    ['a.d.mts', 'module', 'dts'],
    ['a.d.cts', 'commonjs', 'dts'],
    ['a.jsx', 'unambiguous', 'jsx'],
    ['a.d.tsx', 'unambiguous', 'tsx'],
    ['a.MTS', 'unambiguous', 'js'],
    ['a.mts/', 'unambiguous', 'js'],
    ['a\0😀\ud800.mts', 'module', 'ts'],
    ...[1361, 1362, 2000].map((length) => [`${'€'.repeat(length)}.cts`, 'commonjs', 'ts']),
  ];
  for (const [file, sourceType, lang] of cases) {
    assert.deepEqual([zarn.sourceTypeFromPath(file), zarn.langFromPath(file)], [sourceType, lang], file);
  }
});

test('a path must be a string', () => {
  for (const classify of [zarn.sourceTypeFromPath, zarn.langFromPath]) {
    assert.throws(() => classify(), { code: 'StringExpected', message: /undefined/ });
    for (const value of [1, null, Symbol(), Buffer.from('a.ts'), new String('a.ts')]) {
      assert.throws(() => classify(value), { name: 'Error', code: 'StringExpected' });
    }
  }
});

test('the addon shares neither symbols nor its heap with the host', () => {
  const symbols = (which) =>
    execFileSync('nm', ['-DC', '--format=just-symbols', which, 'build/zarn.node'], { cwd: root })
      .toString()
      .trim()
      .split('\n');
  assert.deepEqual(symbols('--defined-only'), ['napi_register_module_v1']);
  const borrowed = (name) => /^operator (new|delete)/.test(name) && !name.includes('align_val_t');
  assert.deepEqual(symbols('--undefined-only').filter(borrowed), []);
});

test('the generated files are up to date', () => {
  for (const tool of ['tools/gen-unicode.mjs', 'tools/gen-node-layouts.mjs']) {
    execFileSync(process.execPath, [tool, '--check'], { cwd: root });
  }
});
