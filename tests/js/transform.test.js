'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const { test } = require('node:test');
const { SourceMapConsumer } = require('source-map-js');
const { zarn, wire, transform, conformanceFiles } = require('./helpers');

const rawTransform = (source, options) =>
  zarn.transformSync(Buffer.from(source), source.length, wire.encodeTransformOptions(options));

test('code alone comes back as a string', () => {
  const name = 'a'.repeat(100);
  assert.equal(rawTransform(''), '');
  assert.equal(rawTransform('a+b'), 'a + b;\n');
  assert.equal(rawTransform(`${name}='😀é'`), `${name} = "😀é";\n`);
  assert.equal(
    rawTransform('x = "é</script"', { codegen: { minify: true, asciiOnly: true, escapeScript: true } }),
    'x="\\xE9<\\/script";',
  );
});

test('an error stops the pipeline, also when a map was asked for', () => {
  const result = rawTransform('é; return', { sourceMap: true });
  assert.deepEqual([0, 4, 8].map((at) => result.readUInt32LE(at)), [0, 0xffffffff, 1]);
  const { code, map, diagnostics } = wire.decodeTransformResult(result);
  assert.deepEqual([code, map, diagnostics[0].start, diagnostics[0].end], ['', undefined, 3, 9]);
});

test('large code comes back whole, alone and beside its map', () => {
  // Large results are made and decoded another way than short ones; a U+FEFF at the start stays.
  for (const extra of ['', '\uFEFF é😀']) {
    const source = `//${extra}\n${'a = "x";\n'.repeat(150_000)}//${extra}\n`;
    assert.equal(rawTransform(source), source);
    const result = rawTransform(source, { sourceMap: true });
    assert.equal(wire.decodeTransformResult(result).code, source);
    assert.equal(result.toString('utf8', 12, 12 + result.readUInt32LE(0)), source);
  }
  // Code and map that are large only together, and each large.
  for (const [lines, extra] of [[40_000, ''], [40_000, '\uFEFF é😀'], [150_000, '']]) {
    const result = rawTransform(`//${extra}\n${'a = "x";\n'.repeat(lines)}`, { sourceMap: true });
    const [codeBytes, mapBytes] = [result.readUInt32LE(0), result.readUInt32LE(4)];
    assert.equal(codeBytes < 1 << 20 && codeBytes + mapBytes >= 1 << 20, lines === 40_000);
    const { code, map } = wire.decodeTransformResult(result);
    assert.equal(code, result.toString('utf8', 12, 12 + codeBytes));
    assert.equal(map, result.toString('utf8', 12 + codeBytes, 12 + codeBytes + mapBytes));
  }
});

test('the file name chooses the source type and the language', () => {
  assert.equal(rawTransform('return', { filename: 'a.cjs' }), 'return;\n');
  assert.equal(rawTransform('await (a!)', { filename: 'a.ts' }), 'await(a!);\n');
  assert.equal(rawTransform('await (a)', { filename: 'a.mjs' }), 'await (a);\n');
});

test('annotations and legal comments keep their places while comments are kept, and go with them', () => {
  const rows = [
    ['export /* #__NO_SIDE_EFFECTS__ */ function f() {}', 'export /* #__NO_SIDE_EFFECTS__ */ function f() {\n}\n',
      'export /* #__NO_SIDE_EFFECTS__ */ function f(){}', 'export function f() {\n}\n'],
    ['for (;;) if (k) continue /*! c */; else break;', 'for (; ; ) if (k) continue;\nelse\n  /*! c */\n  break;\n',
      'for(;;)if(k)continue;else /*! c */break;', 'for (; ; ) if (k) continue;\nelse break;\n'],
  ];
  for (const [source, normal, minified, without] of rows) {
    const parse = { sourceType: 'module' };
    assert.equal(rawTransform(source, { parse }), normal);
    assert.equal(rawTransform(source, { parse, codegen: { minify: true } }), minified);
    assert.equal(rawTransform(source, { parse, commentMode: 'none' }), without);
    assert.equal(rawTransform(source, { parse: { ...parse, commentMode: 'none' } }), without);
  }
});

test('the map is compact JSON with sorted keys, behind the code', () => {
  const source = 'a\t+ é //"\\/\b\f\x01\x1f\x7f\r\n';
  const code = 'a + é;\n//"\\/\b\f\x01\x1f\x7f\n';
  const json =
    '{"mappings":"AAAA,IAAIA;AAAA;","names":["é"],"sources":["input.js"],' +
    '"sourcesContent":["a\\t+ é //\\"\\\\/\\b\\f\\u0001\\u001f\x7f\\r\\n"],"version":3}';
  const header = Uint32Array.of(Buffer.byteLength(code), Buffer.byteLength(json), 0);
  assert.deepEqual(
    rawTransform(source, { sourceMap: true }),
    Buffer.concat([Buffer.from(header.buffer), Buffer.from(code + json)]),
  );
  for (const filename of ['', 'dir/"é".js']) {
    const { sources, mappings } = JSON.parse(transform('', { sourceMap: true, filename }).map);
    assert.deepEqual([sources, mappings], [[filename], '']);
  }
});

test('the map keeps every byte of a long source and every name', () => {
  // The bytes to escape are looked for by blocks: the rows put each at every place in them.
  let source = '';
  for (let i = 0; i < 40; i++) source += `// "${'x'.repeat(i)}\\\t\x01\x1f é\r\n`;
  // Their escapes are counted by byte lanes: a long run of six-byte escapes fills each lane.
  source += `//${'\x01'.repeat(2000)}\n`;
  // Indented with tabs, code needs an escape every few bytes, and several in a row.
  for (let i = 0; i < 200; i++) source += `${'\t'.repeat(i % 13)}// ${'"'.repeat(i % 3)}${i}\n`;
  const names = Array.from({ length: 50 }, (_, i) => `abcdefgh${i}stuvwxyz`);
  source += names.map((name) => `var ${name};`).join('\n');
  const map = JSON.parse(transform(source, { sourceMap: true }).map);
  assert.deepEqual([map.sourcesContent, map.names], [[source], names]);
});

test('every control character of the source is escaped in the map, wherever it lies', () => {
  // Each takes its own escape, six bytes or two, and is counted before it is written.
  let controls = '';
  for (let c = 0; c < 0x20; c++) if (c !== 0x0a && c !== 0x0d) controls += String.fromCharCode(c);
  let source = '';
  for (let i = 0; i < 70; i++) source += `/*${'x'.repeat(i)}${controls}"\\*/\n`;
  const { map } = transform(source, { sourceMap: true });
  assert.deepEqual(JSON.parse(map).sourcesContent, [source]);
  assert.ok(map.includes('\\u0000\\u0001') && map.includes('\\b\\t\\u000b\\f\\u000e'));
});

/** What a token is compared by: a literal's spelling may change, but not its sort. */
function tokenAt(line, column) {
  const rest = line.slice(column).trimStart();
  if (/^['"`]/.test(rest)) return 'a string';
  if (/^\.?\d/.test(rest)) return 'a number';
  const [token] = /^#?(?:[\p{ID_Continue}$\u200c\u200d]|\\u\w{4}|\\u\{\w+\})+|^./u.exec(rest);
  return token.replace(/\\u\{(\w+)\}|\\u(\w{4})/g, (_, a, b) => String.fromCodePoint(parseInt(a ?? b, 16)));
}

/** Checks every mapping of a transform and returns how many there were. */
function checkMappings(source, options) {
  const { code, map } = transform(source, { ...options, sourceMap: true });
  if (map === undefined) return 0;
  const [originalLines, generatedLines] = [source, code].map((text) => text.split(/\r\n|[\n\r\u2028\u2029]/));
  let count = 0;
  let previous;
  new SourceMapConsumer(JSON.parse(map)).eachMapping((mapping) => {
    const original = `${mapping.originalLine}:${mapping.originalColumn}`;
    const continuesPrevious = mapping.generatedColumn === 0 && original === previous;
    previous = original;
    if (continuesPrevious) return;

    const token = tokenAt(generatedLines[mapping.generatedLine - 1], mapping.generatedColumn);
    const expected = tokenAt(originalLines[mapping.originalLine - 1], mapping.originalColumn);
    // The parentheses around an assignment target are dropped, and some around `let` are added.
    if (expected !== '(' && token !== '(') assert.equal(token, expected, `${original} of ${source}`);
    if (mapping.name !== null) assert.equal(mapping.name, expected.replace('#', ''), source);
    count++;
  });
  return count;
}

test('every mapping leads to the same token in the source', () => {
  const unicode = '/*😀*/ é = "😀\u2028" + b;\r\nif (𐐀.c[d]) {\r  l: f(#p in e, "€", g++);\n}';
  const files = [{ source: unicode, sourceType: 'script' }, ...conformanceFiles('pass')];
  for (const codegen of [{}, { minify: true }, { asciiOnly: true }]) {
    assert.ok(checkMappings(unicode, { codegen }) > 15);
    let count = 0;
    for (const { source, sourceType } of files) count += checkMappings(source, { parse: { sourceType }, codegen });
    assert.ok(count > 2000, `only ${count} mappings`);
  }
});

test('the map of a large source, written in many batches, maps each repetition alike', () => {
  const chunk = 'const é = { a, [b]: "😀\t", d() { return x?.y; } };\r\nf(é, /* c */ g); // "\x01"\n';
  const count = Math.ceil(300_000 / chunk.length);
  const source = chunk.repeat(count);
  for (const codegen of [{}, { minify: true }]) {
    assert.ok(checkMappings(source, { codegen }) > 50_000);
    const { code, map } = transform(source, { sourceMap: true, codegen });
    const { sourcesContent, names, mappings } = JSON.parse(map);
    assert.deepEqual([sourcesContent, names], [[source], ['é', 'b', 'x', 'g']]);
    // Every repetition of the chunk after the first maps as the second one does.
    const lines = mappings.split(';');
    const perChunk = (code.split('\n').length - 1) / count;
    const second = lines.slice(perChunk, 2 * perChunk).join(';');
    for (let i = 2; i < count; i++) assert.equal(lines.slice(i * perChunk, (i + 1) * perChunk).join(';'), second);
  }
});

test('mappings lead to the right tokens in functions, classes, modules, patterns and comments', () => {
  const kinds = [
    '/*! licence */ import a, { b as c, "d e" as f } from "m"; export { c as default, f as "g h" };',
    'export default class A extends B { static #p = 1; get [k]() { return super.x; } m(...r) {} }',
    'export async function* g({ a, b: [c, , ...d] = [] }, e = 1) { for await (const [x] of y) yield* x; }',
    'const o = { a, [b]: c, d() {}, get e() { return 1; }, ...f }; ({ p: q.r, s = 2 } = o);',
    'f(a, /* between */ b)(/*! kept */ c); x = (y) => /* body */ ({ y });\nlabel: for (;;) break label;',
  ];
  for (const codegen of [{}, { minify: true }]) {
    for (const source of kinds) assert.ok(checkMappings(source, { parse: { sourceType: 'module' }, codegen }) > 10);
  }
  const three = fs.readFileSync(`${__dirname}/../../node_modules/three/build/three.module.js`, 'utf8');
  for (const codegen of [{}, { minify: true }]) {
    assert.ok(checkMappings(three, { parse: { sourceType: 'module' }, codegen }) > 20000);
  }
});

test('mappings lead to the right tokens in TypeScript types, declarations and expressions', () => {
  const kinds = [
    'type T<U extends keyof V = any> = { readonly [K in U as `a${K}`]-?: V[K] } | [a?: A, ...B[]] & C.D<E>;',
    'type F = A extends (infer U extends string)[] ? new () => U : typeof import("m").x | -1 | unique symbol;',
    'interface I extends A<B> { (x: this): x is B; new <T>(): I; m?(): asserts this; [k: string]: unknown }',
    'declare namespace N.M { export enum E { A = 1, "b" } } declare global { var g: 1 } declare module "m";',
    'import x = require("m"); export import y = N.M; export = x; export as namespace Z; type Q = T<<U>() => U>;',
    'abstract class C<T> extends D<T> implements E<F> { private readonly p!: T; abstract m<U>(this: C<T>, a?: U): void; }',
    'let v = <T,>(a: T): T => a as T satisfies unknown; w = <T>f<U>(x)!; new A<B>(); t<C>`x`; declare function f(): void;',
  ];
  for (const codegen of [{}, { minify: true }]) {
    for (const source of kinds) {
      assert.ok(checkMappings(source, { parse: { sourceType: 'module', lang: 'ts' }, codegen }) > 10, source);
    }
  }
  const dom = fs.readFileSync(`${__dirname}/../../node_modules/typescript/lib/lib.dom.d.ts`, 'utf8');
  for (const codegen of [{}, { minify: true }]) {
    assert.ok(checkMappings(dom, { parse: { lang: 'dts' }, codegen }) > 50000);
  }
});

/** Prints each type form nested as deep as the parser reads it; runs in Workers too. */
function nestedTypeOutcomes({ transform }) {
  const forms = [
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
  ];
  return forms.map(([open, close]) => {
    const source = `let x: ${open.repeat(990)}T${close.repeat(990)};`;
    // Minified, so that no result is large.
    const { code, diagnostics } = transform(source, { parse: { lang: 'ts' }, codegen: { minify: true } });
    return diagnostics?.length ? diagnostics[0].message : code.length > source.length / 2;
  });
}

test('types nested as deep as the parser reads them print, on any stack', async () => {
  const { once } = require('node:events');
  const { Worker } = require('node:worker_threads');
  const helpers = JSON.stringify(require.resolve('./helpers'));
  const inWorker = async (options) => {
    const code = `require('node:worker_threads').parentPort.postMessage((${nestedTypeOutcomes})(require(${helpers})))`;
    const [result] = await once(new Worker(code, { eval: true, ...options }), 'message');
    return result;
  };
  assert.deepEqual(nestedTypeOutcomes({ transform }), Array(13).fill(true));
  // On a small stack the parser may stop earlier, with a diagnostic.
  for (const outcome of await inWorker({ resourceLimits: { stackSizeMb: 0.5 } })) {
    assert.ok(outcome === true || outcome === 'Maximum nesting depth exceeded', outcome);
  }
});
