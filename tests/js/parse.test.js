'use strict';

const assert = require('node:assert/strict');
const { test } = require('node:test');
const { zarn, wire, parse } = require('./helpers');

/** The nodes of a kind, in the order of the store. */
function nodesOf(ast, kind) {
  return Array.from(ast.kinds, (_, id) => ast.node(id)).filter((node) => node.kind === kind);
}

test('the buffer of a small source, word for word', () => {
  const buffer = zarn.parseSync(Buffer.from('é;'), 2, 0);
  assert.deepEqual(
    [...new Uint32Array(buffer.buffer, buffer.byteOffset, buffer.length / 4)],
    [
      ...[3, 3, 0, 3, 0, 0, 0, 2, 0, 0], // header
      ...[0, 1, 0, 2, 0, 2], // spans
      ...[11 | (40 << 8), 0], // kinds
      ...[0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0xffffffff, 1], // payloads
      ...[1, 0, 1], // extra data
    ],
  );
});

test('a tree is read from its root', () => {
  const ast = parse('x ??= f?.(1.5, true)');
  const expand = (id) => {
    const { kind, fields } = ast.node(id);
    const children = ['statements', 'expression', 'target', 'callee', 'arguments'];
    if (kind === 'AssignmentExpression') children.push('value');
    for (const name of children.filter((child) => child in fields)) {
      fields[name] = Array.isArray(fields[name]) ? fields[name].map(expand) : expand(fields[name]);
    }
    return { [kind]: fields };
  };
  const call = {
    callee: { IdentifierReference: { name: 'f' } },
    typeArguments: null,
    optional: true,
    pure: false,
    arguments: [{ NumericLiteral: { value: 1.5, raw: '1.5' } }, { BooleanLiteral: { value: true } }],
  };
  const assignment = {
    target: { IdentifierReference: { name: 'x' } },
    value: { ChainExpression: { expression: { CallExpression: call } } },
    op: '??=',
  };
  assert.deepEqual(expand(ast.root), {
    Program: {
      directives: [],
      hashbang: null,
      statements: [{ ExpressionStatement: { expression: { AssignmentExpression: assignment } } }],
    },
  });
});

test('positions are UTF-16 offsets and texts keep lone surrogates', () => {
  const source = 'a /*😀*/ = "€😀" + é + "\\ud800힣\\u{1F600}\\udc00" //é';
  const ast = parse(source);
  assert.equal(ast.header.asciiPrefix, 4);
  const slices = (kind) => nodesOf(ast, kind).map(({ start, end }) => source.slice(start, end));
  assert.deepEqual(slices('IdentifierReference'), ['a', 'é']);
  assert.deepEqual(slices('Program'), [source]);
  assert.deepEqual(
    nodesOf(ast, 'StringLiteral').map(({ fields }) => fields.value),
    ['€😀', '\ud800힣😀\udc00'],
  );
  assert.deepEqual(ast.comments()[0], { start: 2, end: 8, byteStart: 2, byteEnd: 10, text: '/*😀*/' });
  assert.equal(source.slice(ast.comments()[1].start), '//é');
});

test('diagnostics carry their help and labels', () => {
  assert.deepEqual(parse('"😀"; super; é(1 2').diagnostics, [
    {
      severity: 0,
      start: 11,
      end: 12,
      message: "'super' must be followed by a call or property access",
      help: undefined,
      labels: [],
    },
    {
      severity: 0,
      start: 17,
      end: 18,
      message: "Expected ')' after function arguments, but found '2'",
      help: "Function calls must end with ')'. Check for missing commas or unclosed parentheses.",
      labels: [{ start: 14, end: 15, text: 'Opened here' }],
    },
  ]);
  assert.equal(
    parse('"\\u{"').diagnostics[0].help,
    'Try using \\uHHHH (4 hex digits) or \\u{HHHHHH} (1-6 hex digits) here',
  );
});

test('options reach the parser', () => {
  const summary = (options) => {
    const ast = parse('(a) // b', options);
    const { sourceType, lang, commentCount } = ast.header;
    return [sourceType, lang, commentCount, nodesOf(ast, 'ParenthesizedExpression').length];
  };
  assert.deepEqual(summary(), ['module', 'js', 1, 1]);
  assert.deepEqual(summary({ semantic: true, lang: undefined }), ['module', 'js', 1, 1]);
  assert.deepEqual(summary({ sourceType: 'commonjs', lang: 'dts' }), ['commonjs', 'dts', 1, 1]);
  assert.deepEqual(
    summary({ sourceType: 'unambiguous', commentMode: 'none', preserveParens: false }),
    ['script', 'js', 0, 0],
  );
});

test('the encoders refuse what they do not know', () => {
  assert.equal(wire.encodeCodegenOptions({ asciiOnly: false, minify: true, escapeScript: true }), 0x53);
  for (const encode of [
    () => wire.encodeParseOptions({ lang: 'coffee' }),
    () => wire.encodeParseOptions({ toString: true }),
    () => wire.encodeParseOptions(null),
    () => wire.encodeCodegenOptions({ minify: 1 }),
    () => wire.encodeTransformOptions({ filename: 1 }),
    () => wire.encodeTransformOptions({ minify: true }),
  ]) {
    assert.throws(encode, { code: 'InvalidArg' });
  }
});

test('a buffer is decoded at any alignment, and only with its own source', () => {
  const buffer = zarn.parseSync(Buffer.from('f(a)'), 4, 0);
  const shifted = Buffer.concat([Buffer.alloc(1), buffer]).subarray(1);
  assert.deepEqual(nodesOf(wire.decodeAst(shifted, 'f(a)'), 'CallExpression')[0].fields.arguments, [1]);
  assert.throws(() => wire.decodeAst(buffer, 'f(ab)'), { code: 'InvalidArg' });
  assert.throws(() => wire.decodeAst(buffer.subarray(0, -1), 'f(a)'), { code: 'InvalidArg' });
});
