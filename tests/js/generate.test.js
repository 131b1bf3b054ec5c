// generateSync prints the sections of a flat AST buffer, and refuses every set of sections that
// does not hold a tree a parse could give.
'use strict';

const assert = require('node:assert/strict');
const { once } = require('node:events');
const { test } = require('node:test');
const { Worker } = require('node:worker_threads');
const { zarn, wire, parse, transform, conformanceFiles } = require('./helpers');
const { LAYOUTS, ENUMS } = require('../../lib/node-layouts');

const asBuffer = (view) => Buffer.from(view.buffer, view.byteOffset, view.byteLength);

/** The arguments of generateSync for a parse of `source`, each in a Buffer of its own. */
function sectionsOf(source, sourceType = 'module', lang = 'js') {
  const bytes = Buffer.from(source);
  const options = wire.encodeParseOptions({ sourceType, lang, commentMode: 'none', preserveParens: false });
  const flat = zarn.parseSync(bytes, source.length, options);
  const ast = wire.decodeAst(flat, bytes);
  const copy = (view) => Buffer.from(asBuffer(view));
  return {
    ast,
    header: Buffer.from(flat.subarray(0, 40)),
    spans: copy(ast.spans),
    kinds: copy(ast.kinds),
    payloads: copy(ast.payloads),
    extra: copy(ast.extra),
    text: Buffer.concat([bytes, ast.store]),
  };
}

const generate = ({ header, spans, kinds, payloads, extra, text }, options = 0) =>
  zarn.generateSync(header, spans, kinds, payloads, extra, text, options);

const transformed = (source, sourceType, minify) =>
  transform(source, {
    commentMode: 'none',
    parse: { sourceType, commentMode: 'none', preserveParens: false },
    codegen: { minify },
  });

const SOURCES = [
  'if (a) b("é😀", 1_000); else { c = d ? e : f; }',
  'x = "</script>" + /a/g; y = `a${b}c`;',
  'let a = 1, b; label: for (;;) { break label; }',
  'switch (a) { case 1: default: ; } try { throw a } catch { } finally { }',
  'a?.b?.[c](...d); new.target; x = a ** -b; void typeof delete a[0];',
  '"use strict"; 0x10 + 1e21 + .5 + 10n;',
];

test('prints what transformSync prints for the same source', () => {
  const files = conformanceFiles('pass').map(({ source, sourceType }) => ({ source, sourceType }));
  let compared = 0;
  for (const { source, sourceType } of [...SOURCES.map((source) => ({ source, sourceType: 'module' })), ...files]) {
    for (const minify of [false, true]) {
      const { code, diagnostics } = transformed(source, sourceType, minify);
      if (diagnostics.length > 0) continue;
      const sections = sectionsOf(source, sourceType);
      assert.equal(generate(sections, wire.encodeCodegenOptions({ minify })), code, source);
      compared += 1;
    }
  }
  assert.ok(compared > 2 * SOURCES.length);
});

test('reads the header words that it needs and no others', () => {
  const sections = sectionsOf('a + b');
  const expected = generate(sections);
  assert.equal(generate({ ...sections, header: sections.header.subarray(0, 36) }), expected);
  const header = Buffer.from(sections.header);
  for (const word of [4, 5, 6, 9]) header.writeUInt32LE(0xdeadbeef, 4 * word);
  assert.equal(generate({ ...sections, header }), expected);
});

test('refuses arguments that are not Buffers, naming them', () => {
  const { header, spans, kinds, payloads, extra, text } = sectionsOf('a');
  const notBuffer = (name, type) => ({ code: 'InvalidArg', message: `Expected a Buffer or typed array for \`${name}\`, but received ${type}` });
  const cases = [
    [[], notBuffer('header', 'undefined')],
    [['', spans, kinds, payloads, extra, text, 0], notBuffer('header', 'string')],
    [[header, spans, [], payloads, extra, text, 0], notBuffer('kinds', 'object')],
    [[header, spans, kinds, payloads, extra, 'a', 0], notBuffer('text', 'string')],
    [[header, spans, kinds, payloads, extra, text], { code: 'NumberExpected', message: 'Expected a number, but received undefined' }],
  ];
  for (const [args, error] of cases) assert.throws(() => zarn.generateSync(...args), error);
});

test('reads the options word as an integer from 0 to 4294967295', () => {
  const sections = sectionsOf('a');
  for (const [word, text] of [[NaN, 'NaN'], [17.5, '17.5'], [2 ** 32 + 0x11, '4294967313'], [-1, '-1'], [Infinity, 'Infinity']]) {
    assert.throws(() => generate(sections, word), {
      code: 'InvalidArg',
      message: `invalid bridge value for \`options\`: ${text} is not an integer from 0 to 4294967295`,
    });
  }
  assert.equal(generate(sections, -0), 'a;\n');
});

test('takes its switches from the codegen word', () => {
  const sections = sectionsOf('x = "é</script>";');
  assert.equal(generate(sections, 0), 'x = "é</script>";\n');
  assert.equal(generate(sections, 0x53), 'x="é<\\/script>";');
  assert.throws(() => generate(sections, 0x80), {
    code: 'InvalidArg',
    message: 'invalid bridge value for `options`',
  });
  // The options word is read before the header.
  assert.throws(() => generate({ ...sections, header: Buffer.alloc(0) }, 0x80), {
    message: 'invalid bridge value for `options`',
  });
});

test('sections may be views at any offset, also of shared memory', () => {
  const sections = sectionsOf('a(b, c, d);');
  const expected = generate(sections);
  const moved = {};
  for (const [name, section] of Object.entries(sections)) {
    if (name === 'ast') continue;
    const shared = Buffer.from(new SharedArrayBuffer(section.length + 3));
    section.copy(shared, 3);
    moved[name] = shared.subarray(3);
  }
  assert.equal(generate(moved), expected);
  // Typed arrays other than Uint8Array are read by their bytes.
  const { ast } = sections;
  assert.equal(zarn.generateSync(sections.header, ast.spans, ast.kinds, ast.payloads, ast.extra, sections.text, 0), expected);
});

/** Changes a copy of the sections: `edit` gets them with a few helpers. */
function damaged(source, edit) {
  const sections = sectionsOf(source);
  const { ast } = sections;
  const kindOf = (name) => wire.KIND_NAMES.indexOf(name);
  const find = (name) => Array.from(sections.kinds.subarray(0, ast.header.nodeCount)).indexOf(kindOf(name));
  const word = (id, index) => 16 * id + 4 * index;
  edit(Object.assign(sections, { n: ast.header.nodeCount, kindOf, find, word }));
  return sections;
}

test('refuses sections that disagree with the header or hold no parsed tree', () => {
  const cases = [
    ['a short header', 'a', (s) => (s.header = s.header.subarray(0, 35)), 'the header is shorter than 36 bytes'],
    ['short spans', 'a', (s) => (s.spans = s.spans.subarray(1)), 'the spans section is shorter than the header says'],
    ['short kinds', 'a', (s) => (s.kinds = Buffer.alloc(0)), 'the kinds section is shorter than the header says'],
    ['short payloads', 'a', (s) => (s.payloads = s.payloads.subarray(16)), 'the payloads section is shorter than the header says'],
    ['short extra data', 'a', (s) => (s.extra = s.extra.subarray(4)), 'the extra data section is shorter than the header says'],
    ['short text', 'a', (s) => (s.text = Buffer.alloc(0)), 'the text section is shorter than the header says'],
    ['a huge node count', 'a', (s) => s.header.writeUInt32LE(0xffffffff, 0), 'the spans section is shorter than the header says'],
    ['source and store past 4 GiB', 'a', (s) => s.header.writeUInt32LE(0xffffffff, 12), 'the text section is shorter than the header says'],
    ['source type 3', 'a', (s) => s.header.writeUInt32LE(3, 32), 'header word 8 holds no source type and lang'],
    ['lang 5', 'a', (s) => s.header.writeUInt32LE(20, 32), 'header word 8 holds no source type and lang'],
    ['the root at the count', 'a', (s) => s.header.writeUInt32LE(s.n, 28), 'index out of bounds'],
    ['the root not a Program', 'a', (s) => s.header.writeUInt32LE(0, 28), /AST root is not a program/],
    ['an unknown kind', 'a', (s) => (s.kinds[0] = 176), 'unknown node kind'],
    ['a kind out of place', 'a + b', (s) => (s.kinds[s.find('BinaryExpression')] = s.kindOf('IfStatement')), /past the last node/],
    ['a child id at the count', 'a + b', (s) => s.payloads.writeUInt32LE(s.n, s.word(s.find('BinaryExpression'), 0)), /a child's id lies past the last node/],
    ['a missing child', 'a + b', (s) => s.payloads.writeUInt32LE(0xffffffff, s.word(s.find('BinaryExpression'), 1)), /requires is missing/],
    ['a self-cycle', 'a + b', (s) => { const id = s.find('BinaryExpression'); s.payloads.writeUInt32LE(id, s.word(id, 0)); }, /node \d+ \(BinaryExpression\): the node contains itself/],
    ['a cycle through a statement', 'a + b', (s) => s.payloads.writeUInt32LE(s.find('ExpressionStatement'), s.word(s.find('BinaryExpression'), 1)), /node \d+ \(BinaryExpression\): the node contains itself/],
    ['a range past the extra data', 'a, b', (s) => s.payloads.writeUInt32LE(s.ast.header.extraWords + 1, s.word(s.find('SequenceExpression'), 1)), 'index out of bounds'],
    ['a record past the extra data', 'f(a)', (s) => s.payloads.writeUInt32LE(s.ast.header.extraWords, s.word(s.find('CallExpression'), 3)), 'index out of bounds'],
    ['a reversed range', 'a, b', (s) => { const at = s.word(s.find('SequenceExpression'), 0); s.payloads.writeUInt32LE(s.payloads.readUInt32LE(at + 4) + 1, at); }, 'index out of bounds'],
    ['a text past the end', 'abc', (s) => s.payloads.writeUInt32LE(99, s.word(s.find('IdentifierReference'), 1)), /outside the source and the store/],
    ['a text across the store', 'a; "\\x41"', (s) => s.payloads.writeUInt32LE(2, s.word(s.find('StringLiteral'), 0)), /outside the source and the store/],
    ['a text inside a character', 'é', (s) => s.payloads.writeUInt32LE(1, s.word(s.find('IdentifierReference'), 1)), /inside a character/],
    ['source that is not UTF-8', 'ab', (s) => (s.text[0] = 0xff), 'the source text is not valid UTF-8'],
    ['a store that is not WTF-8', '"\\x41"', (s) => (s.text[s.text.length - 1] = 0x80), 'the string store is not valid WTF-8'],
    ['an unknown operator', 'a + b', (s) => (s.payloads[s.word(s.find('BinaryExpression'), 2)] = 200), /unknown/],
  ];
  for (const [name, source, edit, message] of cases) {
    const sections = damaged(source, edit);
    const expected = typeof message === 'string' ? `invalid bridge value for \`ast\`: ${message}` : message;
    assert.throws(() => generate(sections), (error) => {
      assert.equal(error.code, 'InvalidArg', name);
      if (typeof expected === 'string') assert.equal(error.message, expected, name);
      else assert.match(error.message, expected, name);
      return true;
    }, name);
  }
});

/** The words that a value of each field type takes, where it lies in a node's record. */
const RECORD_WORDS = { List: 2, SparseList: 2, Text: 2, RawText: 2, Number: 2 };
const NO_TEXT = [0xffffffff, 0];

/**
 * The sections of a parse in Buffers of their own, edited the way a program would edit them: fields
 * set by name, nodes, lists and texts appended at the ends of their sections.
 */
class Tree {
  // Each section's bytes, with room to grow, and how many of them are used.
  #sections = {};

  constructor(source, sourceType = 'module', lang = 'js') {
    const bytes = Buffer.from(source);
    const options = wire.encodeParseOptions({ sourceType, lang, commentMode: 'none', preserveParens: false });
    const flat = zarn.parseSync(bytes, source.length, options);
    const ast = wire.decodeAst(flat, bytes);
    assert.deepEqual(ast.diagnostics, [], source);
    const parts = {
      header: flat.subarray(0, 40),
      spans: asBuffer(ast.spans),
      kinds: asBuffer(ast.kinds),
      payloads: asBuffer(ast.payloads),
      extra: asBuffer(ast.extra),
      text: Buffer.concat([bytes, ast.store]),
    };
    for (const [name, part] of Object.entries(parts)) this.#sections[name] = { bytes: Buffer.from(part), length: part.length };
  }

  get header() {
    return this.#section('header');
  }

  get text() {
    return this.#section('text');
  }

  get payloads() {
    return this.#section('payloads');
  }

  #section(name) {
    const { bytes, length } = this.#sections[name];
    return bytes.subarray(0, length);
  }

  /** Adds zeros to the end of a section and returns where they begin. */
  #grow(name, size) {
    const section = this.#sections[name];
    if (section.length + size > section.bytes.length) {
      const bytes = Buffer.alloc(2 * (section.length + size));
      section.bytes.copy(bytes, 0, 0, section.length);
      section.bytes = bytes;
    }
    section.length += size;
    return section.length - size;
  }

  get count() {
    return this.header.readUInt32LE(0);
  }

  get sourceType() {
    return ['module', 'script', 'commonjs'][this.header.readUInt32LE(32) & 3];
  }

  get lang() {
    return ['js', 'ts', 'jsx', 'tsx', 'dts'][this.header.readUInt32LE(32) >> 2];
  }

  set lang(name) {
    const word = this.header.readUInt32LE(32);
    this.header.writeUInt32LE((word & 3) | (4 * ['js', 'ts', 'jsx', 'tsx', 'dts'].indexOf(name)), 32);
  }

  set sourceType(name) {
    const word = this.header.readUInt32LE(32);
    this.header.writeUInt32LE((word & ~3) | ['module', 'script', 'commonjs'].indexOf(name), 32);
  }

  kindOf(id) {
    return wire.KIND_NAMES[this.#section('kinds')[id]];
  }

  /** The `nth` node of the kind in the order of ids, which is the order in which a parse ends them. */
  find(kind, nth = 0) {
    for (let id = 0; id < this.count; id += 1) {
      if (this.kindOf(id) === kind && nth-- === 0) return id;
    }
    throw new Error(`no ${kind} #${nth}`);
  }

  #place(id, name) {
    const [type, offset, inRecord] = LAYOUTS[this.kindOf(id)][name];
    if (!inRecord) return [type, this.payloads, 16 * id + offset];
    return [type, this.#section('extra'), 4 * this.payloads.readUInt32LE(16 * id + 12) + offset];
  }

  get(id, name) {
    const [type, bytes, at] = this.#place(id, name);
    const node = (word) => (word === 0xffffffff ? null : word);
    if (type === 'Node' || type === 'OptionalNode') return node(bytes.readUInt32LE(at));
    assert.ok(type === 'List' || type === 'SparseList', `no reader for ${type}`);
    const extra = this.#section('extra');
    const [start, end] = [bytes.readUInt32LE(at), bytes.readUInt32LE(at + 4)];
    return Array.from({ length: end - start }, (_, i) => node(extra.readUInt32LE(4 * (start + i))));
  }

  /** `value` is a node id or null; an array of them for a list; a string or [start, end] for a text. */
  set(id, name, value) {
    const [type] = this.#place(id, name);
    if (type === 'List' || type === 'SparseList') return this.#write(id, name, 'words', this.#appendWords(value));
    if (type === 'Text' || type === 'RawText') {
      return this.#write(id, name, 'words', typeof value === 'string' ? this.#appendText(value) : value);
    }
    return this.#write(id, name, type, value);
  }

  #write(id, name, type, value) {
    const [, bytes, at] = this.#place(id, name);
    if (type === 'words') {
      bytes.writeUInt32LE(value[0], at);
      bytes.writeUInt32LE(value[1], at + 4);
    } else if (type === 'Node' || type === 'OptionalNode') {
      bytes.writeUInt32LE(value ?? 0xffffffff, at);
    } else if (type === 'Number') {
      bytes.writeDoubleLE(value, at);
    } else if (type === 'Flag') {
      bytes[at] = value ? 1 : 0;
    } else {
      bytes[at] = ENUMS[type].indexOf(value);
    }
    return this;
  }

  #appendText(text) {
    const at = this.#grow('text', Buffer.byteLength(text));
    this.#sections.text.bytes.write(text, at);
    this.header.writeUInt32LE(this.header.readUInt32LE(8) + Buffer.byteLength(text), 8);
    return [at, this.#sections.text.length];
  }

  #appendWords(ids) {
    const start = this.#grow('extra', 4 * ids.length) / 4;
    const extra = this.#section('extra');
    ids.forEach((id, i) => extra.writeUInt32LE(id ?? 0xffffffff, 4 * (start + i)));
    this.header.writeUInt32LE(start + ids.length, 4);
    return [start, start + ids.length];
  }

  /** A new node at the end, with absent optional children and the fields given. */
  append(kind, fields = {}) {
    const id = this.count;
    this.#grow('spans', 8);
    const kindAt = this.#grow('kinds', 1);
    this.#section('kinds')[kindAt] = wire.KIND_NAMES.indexOf(kind);
    this.#grow('payloads', 16);
    this.header.writeUInt32LE(id + 1, 0);
    const layout = Object.entries(LAYOUTS[kind]);
    const record = layout.filter(([, [, , inRecord]]) => inRecord);
    if (record.length > 0) {
      const words = Math.max(...record.map(([, [type, offset]]) => offset / 4 + (RECORD_WORDS[type] ?? 1)));
      this.payloads.writeUInt32LE(this.#appendWords(new Array(words).fill(0))[0], 16 * id + 12);
    }
    for (const [name, [type]] of layout) if (type === 'OptionalNode') this.set(id, name, null);
    for (const [name, value] of Object.entries(fields)) this.set(id, name, value);
    return id;
  }

  name(text) {
    return this.append('IdentifierReference', { name: text });
  }

  number(value) {
    return this.append('NumericLiteral', { value, raw: NO_TEXT });
  }

  /** The arguments of generateSync, but for the options. */
  sections() {
    return ['header', 'spans', 'kinds', 'payloads', 'extra', 'text'].map((name) => this.#section(name));
  }

  generate(options = {}) {
    return zarn.generateSync(...this.sections(), wire.encodeCodegenOptions(options));
  }
}

/** The diagnostics of a parse of printed code, which must have none. */
const rereadProblems = (code, sourceType, lang = 'js') =>
  parse(code, { sourceType, lang, commentMode: 'none' }).diagnostics.map(({ message }) => message);

const binary = (t, op) => {
  for (let nth = 0; ; nth += 1) {
    const id = t.find('BinaryExpression', nth);
    if (ENUMS.BinaryOperator[t.payloads[16 * id + 8]] === op) return id;
  }
};

test('sharing that printing would multiply without end is refused, a shared leaf is not', () => {
  // Each level's sequence holds the level below twice, which would print 2^40 copies.
  const source = `(${'('.repeat(40)}a${', a)'.repeat(40)})`;
  const sections = damaged(source, (s) => {
    const sequence = s.kindOf('SequenceExpression');
    for (let id = 0; id < s.n; id += 1) {
      if (s.kinds[id] !== sequence) continue;
      const start = s.payloads.readUInt32LE(s.word(id, 0));
      s.extra.writeUInt32LE(s.extra.readUInt32LE(4 * start), 4 * start + 4);
    }
  });
  assert.throws(() => generate(sections), { code: 'InvalidArg', message: /shares subtrees/ });

  const leaf = damaged('a + b', (s) => {
    const id = s.find('BinaryExpression');
    s.payloads.writeUInt32LE(s.payloads.readUInt32LE(s.word(id, 0)), s.word(id, 1));
  });
  assert.equal(generate(leaf), 'a + a;\n');

  // A leaf in two places of one node.
  const t = new Tree('import(a, b);');
  const call = t.find('ImportExpression');
  t.set(call, 'options', t.get(call, 'source'));
  assert.equal(t.generate(), 'import(a, a);\n');

  // A long name shared by many nodes would make code of more than 4 GiB, and names that overlap in
  // a long text would each be read whole.
  for (const [step, message] of [[0, /the code would be longer than 4294967295 bytes$/], [1, /the tree shares texts between too many nodes$/]]) {
    const names = new Tree('x = [a];');
    const [start, end] = [names.text.length, names.text.length + (1 << 20)];
    names.append('IdentifierReference', { name: 'a'.repeat(1 << 20) });
    const elements = Array.from({ length: 5000 }, (_, i) => names.append('IdentifierReference', { name: [start + step * i, end] }));
    names.set(names.find('ArrayExpression'), 'elements', elements);
    assert.throws(() => names.generate(), { code: 'InvalidArg', message });
  }
});

test('prints any edit whatever its ids, and numbers that no source spelled', () => {
  // Each edit of the fixture, and what it prints, normal and minified. `key` is the literal that is
  // a key, `value` the one that `y` is set to.
  const fixture = 'a * b; c + d; x = {1: a}; y = 1;';
  const program = (t) => t.find('Program');
  const key = (t) => t.find('NumericLiteral', 0);
  const value = (t) => t.find('NumericLiteral', 1);
  const cases = [
    [
      'the `+` node, of a higher id, moved into the `*` node',
      (t) => {
        t.set(binary(t, '*'), 'left', binary(t, '+'));
        const [first, , ...rest] = t.get(program(t), 'statements');
        t.set(program(t), 'statements', [first, ...rest]);
      },
      '(c + d) * b;\nx = { 1: a };\ny = 1;\n',
      '(c+d)*b;x={1:a};y=1;',
    ],
    ['a new name as an operand', (t) => t.set(binary(t, '*'), 'right', t.name('z')), 'a * z;\nc + d;\nx = { 1: a };\ny = 1;\n', 'a*z;c+d;x={1:a};y=1;'],
    ['a statement listed twice', (t) => { const [first] = t.get(program(t), 'statements'); t.set(program(t), 'statements', [first, first]); }, 'a * b;\na * b;\n', 'a*b;a*b;'],
    ['-1 without a spelling', (t) => t.set(value(t), 'value', -1).set(value(t), 'raw', NO_TEXT), 'y = -1;', 'y=-1;'],
    ['-0 without a spelling', (t) => t.set(value(t), 'value', -0).set(value(t), 'raw', NO_TEXT), 'y = -0;', 'y=-0;'],
    ['+Infinity without a spelling', (t) => t.set(value(t), 'value', Infinity).set(value(t), 'raw', NO_TEXT), 'y = 1 / 0;', 'y=1/0;'],
    ['-Infinity without a spelling', (t) => t.set(value(t), 'value', -Infinity).set(value(t), 'raw', NO_TEXT), 'y = -1 / 0;', 'y=-1/0;'],
    ['NaN without a spelling', (t) => t.set(value(t), 'value', NaN).set(value(t), 'raw', NO_TEXT), 'y = 0 / 0;', 'y=0/0;'],
    ['NaN as an operand of `*`, from level 16 on', (t) => t.set(binary(t, '*'), 'right', t.number(NaN)), 'a * (0 / 0);', 'a*(0/0);'],
    ['NaN as an operand of `+`', (t) => t.set(binary(t, '+'), 'right', t.number(NaN)), 'c + 0 / 0;', 'c+0/0;'],
    ['-1 as an operand of `**`', (t) => t.set(binary(t, '*'), 'left', t.append('BinaryExpression', { left: t.number(-1), right: t.name('e'), op: '**' })), '(-1) ** e * b;', '(-1)**e*b;'],
    ['+Infinity as an object', (t) => t.set(binary(t, '*'), 'left', t.append('MemberExpression', { object: t.number(Infinity), property: t.append('IdentifierName', { name: 'p' }) })), '1e999.p * b;', '1e999.p*b;'],
    ['-1 as a key', (t) => t.set(key(t), 'value', -1).set(key(t), 'raw', NO_TEXT), 'x = { "-1": a };', 'x={"-1":a};'],
    ['-0 as a key', (t) => t.set(key(t), 'value', -0).set(key(t), 'raw', NO_TEXT), 'x = { "0": a };', 'x={"0":a};'],
    ['+Infinity as a key', (t) => t.set(key(t), 'value', Infinity).set(key(t), 'raw', NO_TEXT), 'x = { "Infinity": a };', 'x={"Infinity":a};'],
    ['NaN as a key without a spelling', (t) => t.set(key(t), 'value', NaN).set(key(t), 'raw', NO_TEXT), 'x = { "NaN": a };', 'x={"NaN":a};'],
  ];
  for (const [name, edit, normal, minified] of cases) {
    const t = new Tree(fixture);
    edit(t);
    for (const [options, expected] of [[{}, normal], [{ minify: true }, minified]]) {
      const code = t.generate(options);
      assert.ok(code.includes(expected), `${name}: ${JSON.stringify(code)}`);
      assert.deepEqual(rereadProblems(code, t.sourceType), [], name);
    }
  }
});

test('refuses a tree whose code would not read back as it stands, and says why', () => {
  // Each edit makes one node at fault; the message names its kind and the reason.
  const set = (kind, field, value, nth = 0) => (t) => t.set(t.find(kind, nth), field, typeof value === 'function' ? value(t) : value);
  const statements = (...kinds) => (t) => t.set(t.find('Program'), 'statements', kinds.map((kind) => t.find(kind)));
  const cases = [
    // What printed before without a word.
    ['x = y;', set('AssignmentExpression', 'value', (t) => t.append('Super')), 'Super', '`super` is neither called nor followed by a property'],
    ['let a;', set('VariableDeclaration', 'declarators', []), 'VariableDeclaration', 'a `let` declaration has no declarators'],
    ['const a = 1;', set('VariableDeclarator', 'initializer', null), 'VariableDeclarator', 'a `const` declaration has no initializer'],
    ['x = (a, b);', (t) => t.set(t.get(t.find('AssignmentExpression'), 'value'), 'expressions', []), 'SequenceExpression', 'a sequence has no expressions'],
    ['a;', set('IdentifierReference', 'name', ''), 'IdentifierReference', 'a name is empty'],
    ['a;', set('IdentifierReference', 'name', 'a b'), 'IdentifierReference', '`a b` is not an identifier'],
    ['a;', set('IdentifierReference', 'name', 'if'), 'IdentifierReference', '`if` is a reserved word'],
    ['x.a;', set('IdentifierName', 'name', '1a'), 'IdentifierName', '`1a` is not an identifier'],
    ['import * as a from "m";', (t) => t.set(t.find('ImportDeclaration'), 'specifiers', [t.find('ImportNamespaceSpecifier'), t.find('ImportNamespaceSpecifier')]), 'ImportDeclaration', 'an import has two namespace bindings'],
    ['import a, * as b from "m";', (t) => t.set(t.find('ImportDeclaration'), 'specifiers', [t.find('ImportNamespaceSpecifier'), t.find('ImportDefaultSpecifier')]), 'ImportDefaultSpecifier', "an import's default binding follows its namespace"],
    ['import * as a from "m"; import { b } from "n";', (t) => t.set(t.find('ImportDeclaration', 1), 'specifiers', [t.find('ImportNamespaceSpecifier'), t.find('ImportSpecifier')]), 'ImportDeclaration', 'an import has a namespace and named imports'],
    ['function f() {}', set('Function', 'name', null), 'Function', 'a function declaration has no name'],
    ['class A {}', set('Class', 'name', null), 'Class', 'a class declaration has no name'],
    ['export function f() {}', set('Function', 'name', null), 'Function', 'an exported function declaration has no name'],
    ['switch (a) { default: case 1: }', set('SwitchCase', 'test', null, 1), 'SwitchCase', 'a switch has two default clauses'],
    ['try {} finally {}', set('TryStatement', 'finalizer', null), 'TryStatement', 'a `try` statement has neither a catch nor a finally clause'],
    ['function f() {} g();', set('Function', 'isExpression', true), 'Function', "a function in a statement's place is flagged as an expression"],
    ['x = function () {};', set('Function', 'isExpression', false), 'Function', 'a function declaration stands where an expression belongs'],
    // Assignment targets and patterns.
    ['a = 1;', set('AssignmentExpression', 'target', (t) => t.append('CallExpression', { callee: t.name('f'), arguments: [] })), 'CallExpression', 'the node cannot be assigned to: it is no name or property'],
    ['[a] = 1;', set('AssignmentExpression', 'op', '+='), 'ArrayPattern', 'the node cannot be assigned to: it is no name or property'],
    ['a++;', set('UpdateExpression', 'operand', (t) => t.number(1)), 'NumericLiteral', 'the node cannot be assigned to: it is no name or property'],
    ['x = a?.b;', (t) => t.set(t.find('AssignmentExpression'), 'target', t.find('MemberExpression')), 'MemberExpression', 'an optional link stands outside an optional chain'],
    ['new a.b();', set('MemberExpression', 'optional', true), 'MemberExpression', 'an optional link stands outside an optional chain'],
    ['x = a?.b.c;', set('MemberExpression', 'optional', false, 0), 'ChainExpression', 'an optional chain holds no optional link'],
    ['x = a?.();', set('CallExpression', 'optional', false), 'ChainExpression', 'an optional chain holds no optional link'],
    ['a?.b.c; t``;', (t) => { const chain = t.find('ChainExpression'); const tagged = t.find('TaggedTemplateExpression'); t.set(tagged, 'tag', t.get(chain, 'expression')); t.set(chain, 'expression', tagged); statements('ExpressionStatement')(t); }, 'MemberExpression', 'a tagged template continues an optional chain'],
    ['let [a, ...b] = c;', (t) => { const pattern = t.find('ArrayPattern'); t.set(pattern, 'elements', [t.find('BindingRestElement'), t.find('BindingIdentifier')]).set(pattern, 'rest', null); }, 'BindingRestElement', 'a rest element stands before the end of its pattern'],
    ['let {...a} = b;', set('BindingRestElement', 'target', (t) => t.append('ArrayPattern', { elements: [] })), 'ArrayPattern', "an object's rest element binds a pattern"],
    ['let [a = 1] = b;', (t) => t.set(t.find('VariableDeclarator'), 'target', t.find('AssignmentPattern')), 'AssignmentPattern', 'a default stands where none may'],
    ['for (const a of b);', (t) => t.set(t.find('VariableDeclaration'), 'declarators', [t.find('VariableDeclarator'), t.find('VariableDeclarator')]), 'VariableDeclaration', 'a for-in or for-of head declares more than one binding'],
    // What the code around allows.
    ['function f() { return; }', statements('ReturnStatement'), 'ReturnStatement', 'a `return` statement stands outside a function'],
    ['function* g() { yield 1; }', set('Function', 'generator', false), 'YieldExpression', 'a `yield` expression stands outside a generator'],
    ['function* g() { yield 1; }', (t) => t.set(t.find('FormalParameters'), 'parameters', [t.append('FormalParameter', { target: t.append('BindingIdentifier', { name: 'p' }), initializer: t.find('YieldExpression') })]), 'YieldExpression', 'a `yield` expression stands in formal parameters'],
    ['async function f() { await 1; }', set('Function', 'isAsync', false), 'AwaitExpression', 'an `await` expression stands outside an async function'],
    ['function f() { new.target; }', statements('ExpressionStatement'), 'MetaProperty', '`new.target` stands outside a function'],
    ['class A extends B { constructor() { super(); } }', set('Class', 'superClass', null), 'Super', 'a `super` call stands outside the constructor of a derived class'],
    ['x = { m() { super.x; } };', set('ObjectProperty', 'method', false), 'Super', '`super` stands outside a method'],
    ['x = import.meta;', (t) => { t.sourceType = 'script'; }, 'MetaProperty', '`import.meta` stands outside a module'],
    ['import a from "m";', (t) => { t.sourceType = 'commonjs'; }, 'ImportDeclaration', 'imports and exports stand only at the top level of a module'],
    ['{ using a = b; }', (t) => { statements('VariableDeclaration')(t); t.sourceType = 'script'; }, 'VariableDeclaration', 'a `using` declaration stands at the top level of a script'],
    ['switch (a) { case 1: { using b = c; } }', (t) => t.set(t.find('SwitchCase'), 'statements', [t.find('VariableDeclaration')]), 'VariableDeclaration', 'a `using` declaration stands directly in a case clause'],
    ['if (a) { let b; }', (t) => t.set(t.find('IfStatement'), 'consequent', t.find('VariableDeclaration')), 'VariableDeclaration', 'a lexical declaration stands where only a statement may'],
    ['while (a) break;', statements('BreakStatement'), 'BreakStatement', '`break` stands outside a loop or switch'],
    ['a: while (b) continue a;', set('LabelIdentifier', 'name', 'c', 1), 'ContinueStatement', 'no label `c` encloses the `continue`'],
    ['a: { b: while (c) continue b; }', set('LabelIdentifier', 'name', 'a', 2), 'ContinueStatement', '`continue` names a label of no loop'],
    ['a: b: ;', set('LabelIdentifier', 'name', 'a', 1), 'LabeledStatement', 'a label is nested inside a label of the same name'],
    ['class A { #x; m() { this.#x; } }', set('PrivateIdentifier', 'name', 'y', 1), 'PrivateIdentifier', '`#y` is declared by no class around it'],
    ['with (a) b;', (t) => { t.sourceType = 'module'; }, 'WithStatement', 'strict code has no `with` statement', 'script'],
    ['var a;', set('BindingIdentifier', 'name', 'eval'), 'BindingIdentifier', 'strict code cannot bind or assign `eval`'],
    ['var a;', set('BindingIdentifier', 'name', 'let'), 'BindingIdentifier', '`let` is reserved in strict code'],
    ['let a;', set('BindingIdentifier', 'name', 'let'), 'BindingIdentifier', 'a lexical declaration cannot bind `let`', 'script'],
    ['a;', set('IdentifierReference', 'name', 'await'), 'IdentifierReference', '`await` is reserved here: it is an operator in modules and async functions'],
    ['x = 1;', set('NumericLiteral', 'raw', '010'), 'NumericLiteral', 'strict code holds a legacy octal or leading-zero literal'],
    // Classes and objects.
    ['x = { get a() {} };', set('FormalParameters', 'parameters', (t) => [t.append('FormalParameter', { target: t.append('BindingIdentifier', { name: 'v' }) })]), 'ObjectProperty', 'a getter has parameters'],
    ['x = { set a(v) {} };', set('FormalParameters', 'parameters', []), 'ObjectProperty', 'a setter has other than one parameter'],
    ['x = { get a() {} };', set('Function', 'isAsync', true), 'Function', 'an accessor is async or a generator'],
    ['class A { constructor() {} }', set('IdentifierName', 'name', 'c'), 'MethodDefinition', "a constructor's key is not `constructor`"],
    ['class A { m() {} }', set('IdentifierName', 'name', 'constructor'), 'MethodDefinition', 'a method named `constructor` is no constructor'],
    ['class A { constructor() {} }', set('Function', 'generator', true), 'Function', 'a constructor is async or a generator'],
    ['class A { constructor() {} m() {} }', (t) => t.set(t.find('MethodDefinition', 1), 'kind', 'constructor').set(t.find('IdentifierName', 1), 'name', 'constructor'), 'MethodDefinition', 'a class has a second constructor'],
    ['class A { a = 1; }', set('IdentifierName', 'name', 'constructor'), 'PropertyDefinition', 'a class field is named `constructor`'],
    ['x = { __proto__: a, b: c };', set('IdentifierName', 'name', '__proto__', 1), 'ObjectProperty', 'an object literal sets `__proto__` twice'],
    // Texts that are printed as they are stored.
    ['x = 1;', set('NumericLiteral', 'raw', '-1'), 'NumericLiteral', "a number's spelling is no numeric literal"],
    ['x = 1;', set('NumericLiteral', 'raw', '1n'), 'NumericLiteral', "a number's spelling is no numeric literal"],
    ['x = 1n;', set('BigIntLiteral', 'digits', ''), 'BigIntLiteral', "a BigInt's digits make no BigInt literal"],
    ['x = /a/;', set('RegExpLiteral', 'pattern', '*'), 'RegExpLiteral', "a regular expression's body begins with '*'"],
    ['x = /a/;', set('RegExpLiteral', 'pattern', 'a/b'), 'RegExpLiteral', "a regular expression's body holds a bare '/'"],
    ['x = /a/;', set('RegExpLiteral', 'pattern', '[a'), 'RegExpLiteral', "a regular expression's body ends inside a character class"],
    ['x = /a/;', set('RegExpLiteral', 'flags', 'gg'), 'RegExpLiteral', 'a regular expression repeats a flag'],
    ['x = `a`;', set('TemplateElement', 'raw', 'a`b'), 'TemplateElement', "a template piece's raw text does not read back as one piece"],
    ['x = `a`;', set('TemplateElement', 'raw', '\\u{zz}'), 'TemplateElement', "a template piece's raw text does not read back as one piece"],
    ['x = `a${b}c`;', set('TemplateLiteral', 'expressions', []), 'TemplateLiteral', 'a template has not one piece more than substitutions'],
    ['"use strict";', set('StringLiteral', 'raw', '"use strict'), 'StringLiteral', "a directive's spelling is no string literal"],
    ['x = {1: a};', set('NumericLiteral', 'value', NaN), 'NumericLiteral', 'a numeric key with a spelling holds NaN, which no key spells'],
    // TypeScript in a JavaScript tree.
    ['a;', set('ExpressionStatement', 'expression', (t) => t.append('TsNonNullExpression', { expression: t.find('IdentifierReference') })), 'TsNonNullExpression', 'the node holds TypeScript syntax, and the tree is JavaScript'],
  ];
  for (const [source, edit, kind, reason, sourceType] of cases) {
    const t = new Tree(source, sourceType);
    edit(t);
    assert.throws(() => t.generate(), (error) => {
      assert.equal(error.code, 'InvalidArg', source);
      assert.match(error.message, new RegExp(`^invalid bridge value for \`ast\`: node \\d+ \\(${kind}\\): `), source);
      assert.equal(error.message.slice(error.message.indexOf('): ') + 3), reason, source);
      return true;
    }, source);
  }
});

test('refuses a tree that nests deeper than a parse of its code reads back', () => {
  const nested = (open, close, levels) => `${open.repeat(levels)}a${close.repeat(levels)}`;
  const parses = (source) => parse(source, { commentMode: 'none' }).diagnostics.length === 0;
  // The most levels of the form that a parse reads, found by halving.
  const deepest = (open, close) => {
    let [low, high] = [1, 10_000];
    while (low < high) {
      const middle = (low + high + 1) >> 1;
      [low, high] = parses(nested(open, close, middle)) ? [middle, high] : [low, middle - 1];
    }
    return low;
  };
  const first = (t) => t.get(t.find('Program'), 'statements')[0];
  const around = (make) => (t) => t.set(first(t), 'expression', make(t, t.get(first(t), 'expression')));
  const aroundStatement = (make) => (t) => t.set(t.find('Program'), 'statements', [make(t, first(t))]);
  const noParameters = (t, kind) => t.append('FormalParameters', { parameters: [], kind });
  const piece = (t, tail) => t.append('TemplateElement', { raw: 'p', cooked: 'p', tail });
  // Each form, and how to put one more level of it around a tree of the form.
  const forms = [
    ['[', ']', around((t, e) => t.append('ArrayExpression', { elements: [e] }))],
    ['!', '', around((t, e) => t.append('UnaryExpression', { operand: e, op: '!' }))],
    ['f(', ')', around((t, e) => t.append('CallExpression', { callee: t.name('f'), arguments: [e] }))],
    ['`${', '}`', around((t, e) => t.append('TemplateLiteral', { quasis: [piece(t, false), piece(t, true)], expressions: [e] }))],
    ['()=>', '', around((t, e) => t.append('ArrowFunctionExpression', { parameters: noParameters(t, 'arrow'), expressionBody: true, body: e }))],
    ['a?b:', '', around((t, e) => t.append('ConditionalExpression', { test: t.name('a'), consequent: t.name('b'), alternate: e }))],
    ['a-(', ')', around((t, e) => t.append('BinaryExpression', { left: t.name('a'), right: e, op: '-' }))],
    ['(a,', ')', around((t, e) => t.append('SequenceExpression', { expressions: [t.name('a'), e] }))],
    ['new ', '', around((t, e) => t.append('NewExpression', { callee: e, arguments: [] }))],
    ['{', '}', aroundStatement((t, s) => t.append('BlockStatement', { statements: [s] }))],
    ['function f(){', '}', aroundStatement((t, s) => t.append('Function', {
      name: t.append('BindingIdentifier', { name: 'f' }),
      parameters: noParameters(t, 'function'),
      body: t.append('FunctionBody', { directives: [], statements: [s] }),
    }))],
  ];
  for (const [open, close, deepen] of forms) {
    const t = new Tree(nested(open, close, deepest(open, close)));
    assert.deepEqual(rereadProblems(t.generate(), 'module'), [], open);
    deepen(t);
    assert.throws(() => t.generate(), { code: 'InvalidArg', message: /: the code nests deeper than \d+ levels, more than a parse reads back$/ }, open);
  }

  // Far deeper than any stack, built by a program.
  const deep = new Tree('a;');
  let operand = deep.find('IdentifierReference');
  for (let i = 0; i < 100_000; i += 1) operand = deep.append('UnaryExpression', { operand, op: '-' });
  deep.set(deep.find('ExpressionStatement'), 'expression', operand);
  assert.throws(() => deep.generate(), { code: 'InvalidArg', message: /nests deeper than/ });
});

test('a tree too deep for the stack that is left is refused as an argument', async () => {
  const sections = new Tree(`${'['.repeat(3000)}a${']'.repeat(3000)}`).sections();
  // From the bottom of a Worker's stack, the printer runs out of it.
  const body = `const { parentPort, workerData } = require('node:worker_threads');
    const zarn = require(${JSON.stringify(require.resolve('../..'))});
    const descend = () => {
      try {
        return descend();
      } catch {
        try {
          return zarn.generateSync(...workerData, 0).length;
        } catch (error) {
          return [error.code, error.message];
        }
      }
    };
    parentPort.postMessage(descend());`;
  const [outcome] = await once(new Worker(body, { eval: true, workerData: sections }), 'message');
  assert.deepEqual(outcome, ['InvalidArg', 'invalid bridge value for `ast`: the tree nests too deeply for the stack of this thread']);
});

test('random damage to real sections never takes the process down', () => {
  const sources = [
    ...SOURCES,
    ...conformanceFiles('pass').slice(0, 200).map(({ source }) => source),
  ].filter((source) => transformed(source, 'module', false).diagnostics.length === 0);
  let seed = 1;
  const random = (below) => {
    seed = (seed * 1103515245 + 12345) >>> 0;
    return (seed >>> 8) % below;
  };
  const outcomes = { printed: 0, refused: 0 };
  for (let i = 0; i < 4000; i += 1) {
    const sections = sectionsOf(sources[random(sources.length)]);
    const n = sections.ast.header.nodeCount;
    const names = ['header', 'spans', 'kinds', 'payloads', 'extra', 'text'];
    for (let k = 1 + random(3); k > 0; k -= 1) {
      const section = sections[names[random(names.length)]];
      if (section.length < 4) continue;
      const at = random(section.length - 3);
      // Any node in a child's place: a move, a share or a loop.
      const values = [0, 1, n - 1, n, 0xffffffff, random(0x100000000), random(n), random(n)];
      if (random(2)) section[at] = random(256);
      else section.writeUInt32LE(values[random(values.length)] >>> 0, at & ~3);
    }
    let code;
    try {
      code = generate(sections, random(2) ? 0x53 : 0);
      outcomes.printed += 1;
    } catch (error) {
      assert.ok(['InvalidArg', 'GenericFailure'].includes(error.code), error.message);
      outcomes.refused += 1;
      continue;
    }
    // What prints reads back, as the source type and lang that the header names.
    const kind = sections.header.readUInt32LE(32);
    const options = { sourceType: ['module', 'script', 'commonjs'][kind & 3], lang: ['js', 'ts', 'jsx', 'tsx', 'dts'][kind >> 2], commentMode: 'none' };
    const problems = parse(code, options).diagnostics.filter(({ message }) => !message.endsWith('not supported yet'));
    assert.deepEqual(problems, [], code);
  }
  assert.ok(outcomes.printed > 0 && outcomes.refused > 0, JSON.stringify(outcomes));
});

/** TypeScript sources of every form, and of packages. */
const TYPESCRIPT_SOURCES = [
  'type T<U extends keyof V = any> = { readonly [K in U as `a${K}`]-?: V[K] } | [a?: A, ...B[]] & C.D<E>;',
  'type F = A extends (infer U extends string)[] ? new () => U : typeof import("m").x | -1 | unique symbol;',
  'interface I<T> extends A<B>, C.D { (x: this): x is B; new <T>(): I; m?(): asserts this; get g(): T; [k: string]: unknown }',
  'declare namespace N.M { export enum E { A = 1, "b" } function f(a?: T): void; } declare global { var g: 1 }',
  'declare module "m" { import x = require("y"); export = x; } export as namespace Z; type Q = T<<U>() => U>;',
  'abstract class C<in out T> extends D<T> implements E<F> { private readonly p!: T; abstract m<U>(this: C<T>, a?: U): void; constructor(public x: T) { super(); } }',
  'let v = <T,>(a: T): T => a as T satisfies unknown; w = <T>f<U>(x)!; new A<B>(); t<C>`x`; declare function f(): void;',
  'export default interface I {} export type { A } from "m"; import type { B } from "n"; enum E { A, B = A << 1 }',
  'function f(this: Window, ...r: number[]): asserts r is [] {} x = (y as any) = z; for (const k of <T[]>l);',
];

const typescriptFiles = () => {
  const fs = require('node:fs');
  const path = require('node:path');
  const root = path.join(__dirname, '../../node_modules');
  const files = ['typescript/lib/lib.es5.d.ts', 'typescript/lib/lib.dom.iterable.d.ts'].map((file) => ({ source: fs.readFileSync(path.join(root, file), 'utf8'), lang: 'dts' }));
  const rxjs = path.join(root, 'rxjs/src/internal/operators');
  for (const name of fs.readdirSync(rxjs).sort().slice(0, 60)) {
    files.push({ source: fs.readFileSync(path.join(rxjs, name), 'utf8'), lang: 'ts' });
  }
  return files;
};

const transformedTs = (source, lang, minify) =>
  transform(source, { commentMode: 'none', parse: { sourceType: 'module', lang, commentMode: 'none', preserveParens: false }, codegen: { minify } });

test('prints TypeScript as transformSync prints it', () => {
  const sources = [...TYPESCRIPT_SOURCES.map((source) => ({ source, lang: 'ts' })), ...typescriptFiles()];
  let compared = 0;
  for (const { source, lang } of sources) {
    for (const minify of [false, true]) {
      const { code, diagnostics } = transformedTs(source, lang, minify);
      assert.deepEqual(diagnostics, [], source);
      assert.equal(generate(sectionsOf(source, 'module', lang), wire.encodeCodegenOptions({ minify })), code, source);
      compared += 1;
    }
  }
  assert.ok(compared > 100);
});

test('random edits of TypeScript trees never print what does not read back', () => {
  const sources = [...TYPESCRIPT_SOURCES.map((source) => ({ source, lang: 'ts' })), ...typescriptFiles().slice(2, 40)];
  let seed = 7;
  const random = (below) => {
    seed = (seed * 1103515245 + 12345) >>> 0;
    return (seed >>> 8) % below;
  };
  const outcomes = { printed: 0, refused: 0 };
  for (let i = 0; i < 6000; i += 1) {
    const { source, lang } = sources[random(sources.length)];
    const sections = sectionsOf(source, 'module', lang);
    const n = sections.ast.header.nodeCount;
    // A field of a node set to another value of its type: another node, a flag flipped, another
    // member of an enumeration; or the node made another kind.
    for (let k = 1 + random(3); k > 0; k -= 1) {
      const id = random(n);
      if (random(8) === 0) {
        sections.kinds[id] = random(wire.KIND_NAMES.length);
        continue;
      }
      const fields = Object.entries(LAYOUTS[wire.KIND_NAMES[sections.kinds[id]]] ?? {});
      if (fields.length === 0) continue;
      const [, [type, offset, inRecord]] = fields[random(fields.length)];
      const at = inRecord ? 4 * sections.payloads.readUInt32LE(16 * id + 12) + offset : 16 * id + offset;
      const bytes = inRecord ? sections.extra : sections.payloads;
      if (at + 4 > bytes.length) continue;
      if (type === 'Node' || type === 'OptionalNode') {
        bytes.writeUInt32LE(type === 'OptionalNode' && random(4) === 0 ? 0xffffffff : random(n), at);
      } else if (type === 'List' || type === 'SparseList') {
        const [first, end] = [bytes.readUInt32LE(at), bytes.readUInt32LE(at + 4)];
        if (end > first && 4 * end <= sections.extra.length) sections.extra.writeUInt32LE(random(n), 4 * (first + random(end - first)));
      } else if (type === 'Flag') {
        bytes[at] ^= 1;
      } else if (ENUMS[type]) {
        bytes[at] = random(ENUMS[type].length);
      }
    }
    let code;
    try {
      code = generate(sections, random(2) ? 0x53 : 0);
      outcomes.printed += 1;
    } catch (error) {
      assert.ok(['InvalidArg', 'GenericFailure'].includes(error.code), error.message);
      outcomes.refused += 1;
      continue;
    }
    const kind = sections.header.readUInt32LE(32);
    const options = { sourceType: ['module', 'script', 'commonjs'][kind & 3], lang: ['js', 'ts', 'jsx', 'tsx', 'dts'][kind >> 2], commentMode: 'none' };
    assert.deepEqual(parse(code, options).diagnostics.map(({ message }) => message), [], code);
  }
  assert.ok(outcomes.printed > 1000 && outcomes.refused > 1000, JSON.stringify(outcomes));
});

test('refuses a TypeScript tree whose code would not read back as it stands, and says why', () => {
  const set = (kind, field, value, nth = 0) => (t) => t.set(t.find(kind, nth), field, typeof value === 'function' ? value(t) : value);
  const alias = (make) => set('TsTypeAliasDeclaration', 'type', make);
  const type = (kind, fields = {}) => (t) => t.append(kind, fields);
  const annotation = (t, inner) => t.append('TsTypeAnnotation', { type: inner });
  const cases = [
    // Types where a parse reads another form, or none.
    ['let a;', (t) => { t.lang = 'js'; t.set(t.find('VariableDeclarator'), 'typeAnnotation', annotation(t, t.append('TsAnyKeyword'))); }, 'TsTypeAnnotation', 'the node holds TypeScript syntax, and the tree is JavaScript'],
    ['type T = A | B;', set('TsUnionType', 'types', []), 'TsUnionType', 'a union or intersection has no members'],
    ['type T = A;', set('IdentifierReference', 'name', 'string'), 'IdentifierReference', '`string` would be read back as a type of another form'],
    // A single member, written after its leading '|' or '&', is checked as any other member.
    ['type T = & A;', set('IdentifierReference', 'name', 'string'), 'IdentifierReference', '`string` would be read back as a type of another form'],
    ['type T = | A<B>;', set('IdentifierReference', 'name', 'const', 1), 'IdentifierReference', '`const` stands where a parse reads no type named `const`'],
    ['x = i<& A<B>>;', set('TsTypeParameterInstantiation', 'types', [], 1), 'TsTypeParameterInstantiation', 'a type argument list is empty'],
    ['type T = A.B;', set('IdentifierReference', 'name', 'keyof'), 'IdentifierReference', '`keyof` would be read back as a type of another form'],
    // `x as const` names the type `const`, which a type argument, an index, a tuple's element or a
    // conditional type's branch cannot begin with.
    ['let x: B<A>;', set('IdentifierReference', 'name', 'const', 1), 'IdentifierReference', '`const` stands where a parse reads no type named `const`'],
    ['f<A[]>();', set('IdentifierReference', 'name', 'const', 1), 'IdentifierReference', '`const` stands where a parse reads no type named `const`'],
    ['type T = B[A.C];', set('IdentifierReference', 'name', 'const', 1), 'IdentifierReference', '`const` stands where a parse reads no type named `const`'],
    ['type T = [a?: A];', set('IdentifierReference', 'name', 'const'), 'IdentifierReference', '`const` stands where a parse reads no type named `const`'],
    ['type T = [...A];', set('IdentifierReference', 'name', 'const'), 'IdentifierReference', '`const` stands where a parse reads no type named `const`'],
    ['type T = B extends C ? D : A | E;', set('IdentifierReference', 'name', 'const', 3), 'IdentifierReference', '`const` stands where a parse reads no type named `const`'],
    ['type T = [A];', set('TsTupleType', 'elements', (t) => [t.append('TsIntrinsicKeyword')]), 'TsIntrinsicKeyword', '`intrinsic` stands where a parse reads a type named `intrinsic`'],
    ['type T = [A?];', alias((t) => t.find('TsOptionalType')), 'TsOptionalType', 'an optional type stands outside a tuple'],
    ['type T = [...A];', alias((t) => t.find('TsRestType')), 'TsRestType', 'a rest type stands outside a tuple'],
    ['type T = [a: A];', set('IdentifierName', 'name', 'class'), 'IdentifierName', '`class` is a reserved word'],
    ['type T = A;', alias((t) => t.append('TsTypePredicate', { parameterName: t.append('IdentifierName', { name: 'x' }), asserts: true })), 'TsTypePredicate', 'a type predicate stands outside a return type'],
    ['function f(): asserts x {}', set('TsTypePredicate', 'asserts', false), 'TsTypePredicate', 'a type predicate without `asserts` has no type'],
    ['type T = -1;', set('UnaryExpression', 'op', '+'), 'UnaryExpression', "a literal type's sign is not a minus before a number"],
    ['type T = -1;', set('NumericLiteral', 'value', -1), 'UnaryExpression', "a literal type's sign stands before a negative number"],
    ['type T = -0;', set('NumericLiteral', 'value', -0), 'UnaryExpression', "a literal type's sign stands before a negative number"],
    ['type T = A extends infer U ? U : never;', set('TsTypeParameter', 'isConst', true), 'TsTypeParameter', "an `infer` type's parameter has a default or modifiers"],
    ['let x: A<B>;', set('TsTypeParameterInstantiation', 'types', []), 'TsTypeParameterInstantiation', 'a type argument list is empty'],
    ['type T<U> = U;', set('TsTypeParameterDeclaration', 'parameters', []), 'TsTypeParameterDeclaration', 'a type parameter list is empty'],
    // Members.
    ['interface I { [k: string]: T }', set('TsIndexSignature', 'parameters', (t) => [t.find('TsIndexSignatureParameter'), t.find('TsIndexSignatureParameter')]), 'TsIndexSignature', 'an index signature has other than one parameter'],
    ['interface I { [k: string]: T }', set('TsIndexSignature', 'isStatic', true), 'TsIndexSignature', 'an index signature of a type is static'],
    ['interface I { set x(v); }', set('TsMethodSignature', 'returnType', (t) => annotation(t, t.append('TsVoidKeyword'))), 'TsMethodSignature', 'a `set` accessor signature has a return type'],
    ['interface I { m(): void }', set('IdentifierName', 'name', 'new'), 'TsMethodSignature', 'a method signature named `new` would be read back as a construct signature'],
    // Declarations.
    ['declare module "m" {}', set('TsModuleDeclaration', 'keyword', 'namespace'), 'TsModuleDeclaration', 'a namespace is named by a string, which only a module may be'],
    ['declare let x: T;', set('VariableDeclaration', 'kind', 'using'), 'VariableDeclaration', 'a `using` declaration is marked `declare`'],
    ['declare let x: T;', set('VariableDeclaration', 'kind', 'await using'), 'VariableDeclaration', 'a `await using` declaration is marked `declare`'],
    ['namespace N {}', set('TsModuleDeclaration', 'body', null), 'TsModuleDeclaration', 'a namespace has no body'],
    ['declare global {}', set('IdentifierName', 'name', 'local'), 'IdentifierName', 'the node stands where the name `global` belongs'],
    ['namespace N { function f() {} }', set('TsModuleDeclaration', 'declare', true), 'Function', 'an ambient context holds a function body'],
    ['class C { constructor(private a) {} }', set('TsParameterProperty', 'accessibility', 'none'), 'TsParameterProperty', 'a parameter property has no modifier'],
    ['class C { m(a = 1) {} }', set('Class', 'declare', true), 'FormalParameter', 'an ambient context holds a parameter initializer'],
    ['import x = require("m"); {}', (t) => t.set(t.find('BlockStatement'), 'statements', [t.find('TsImportEqualsDeclaration')]), 'TsImportEqualsDeclaration', '`import x =` stands outside the top level of a module or namespace'],
    ['import x = A.B;', set('IdentifierName', 'name', 'class'), 'IdentifierName', '`class` is a reserved word'],
    ['export as namespace N;', set('IdentifierName', 'name', 'enum'), 'IdentifierName', '`enum` is a reserved word'],
    ['enum E { [`a`] }', set('TsEnumMember', 'computed', false), 'TemplateLiteral', "the node stands where an enum member's name belongs"],
    ['class C extends B<T> {}', set('Class', 'superClass', null), 'Class', 'a class has type arguments for a superclass that it does not extend'],
    ['interface I extends A {}', set('TsInterfaceHeritage', 'expression', (t) => t.append('CallExpression', { callee: t.name('f'), arguments: [] })), 'CallExpression', 'the node stands where a heritage name belongs'],
    // Expressions.
    ['x = <T>y;', (t) => { t.lang = 'tsx'; }, 'TsTypeAssertion', "TSX has no `<T>x` assertion: the '<' begins an element"],
  ];
  for (const [source, edit, kind, reason] of cases) {
    const t = new Tree(source, 'module', 'ts');
    edit(t);
    assert.throws(() => t.generate(), (error) => {
      assert.equal(error.code, 'InvalidArg', source);
      assert.match(error.message, new RegExp(`^invalid bridge value for \`ast\`: node \\d+ \\(${kind}\\): `), source);
      assert.equal(error.message.slice(error.message.indexOf('): ') + 3), reason, source);
      return true;
    }, source);
  }
});

test('refuses a type that nests deeper than a parse of its code reads back', () => {
  const nested = (open, close, levels) => `let x: ${open.repeat(levels)}T${close.repeat(levels)};`;
  const parses = (source) => parse(source, { lang: 'ts', commentMode: 'none' }).diagnostics.length === 0;
  const deepest = (open, close) => {
    let [low, high] = [1, 10_000];
    while (low < high) {
      const middle = (low + high + 1) >> 1;
      [low, high] = parses(nested(open, close, middle)) ? [middle, high] : [low, middle - 1];
    }
    return low;
  };
  // The annotation's type, wrapped in one more level of the form.
  const around = (make) => (t) => {
    const annotation = t.get(t.find('VariableDeclarator'), 'typeAnnotation');
    t.set(annotation, 'type', make(t, t.get(annotation, 'type')));
  };
  const reference = (t, name) => t.append('TsTypeReference', { name: t.name(name) });
  const annotated = (t, type) => t.append('TsTypeAnnotation', { type });
  const piece = (t, tail) => t.append('TemplateElement', { raw: 'p', cooked: 'p', tail });
  const forms = [
    ['A<', '>', around((t, inner) => t.append('TsTypeReference', { name: t.name('A'), typeArguments: t.append('TsTypeParameterInstantiation', { types: [inner] }) }))],
    ['keyof ', '', around((t, inner) => t.append('TsTypeOperator', { type: inner, op: 'keyof' }))],
    ['A[', ']', around((t, inner) => t.append('TsIndexedAccessType', { objectType: reference(t, 'A'), indexType: inner }))],
    ['[', ']', around((t, inner) => t.append('TsTupleType', { elements: [inner] }))],
    ['() => ', '', around((t, inner) => t.append('TsFunctionType', { parameters: t.append('FormalParameters', { parameters: [], kind: 'signature' }), returnType: annotated(t, inner) }))],
    ['{a:', '}', around((t, inner) => t.append('TsTypeLiteral', { members: [t.append('TsPropertySignature', { key: t.append('IdentifierName', { name: 'a' }), typeAnnotation: annotated(t, inner) })] }))],
    ['T extends U ? X : ', '', around((t, inner) => t.append('TsConditionalType', { checkType: reference(t, 'T'), extendsType: reference(t, 'U'), trueType: reference(t, 'X'), falseType: inner }))],
    ['`${', '}`', around((t, inner) => t.append('TsTemplateLiteralType', { quasis: [piece(t, false), piece(t, true)], types: [inner] }))],
  ];
  for (const [open, close, deepen] of forms) {
    const t = new Tree(nested(open, close, deepest(open, close)), 'module', 'ts');
    assert.deepEqual(rereadProblems(t.generate(), 'module', 'ts'), [], open);
    deepen(t);
    assert.throws(() => t.generate(), { code: 'InvalidArg', message: /: the code nests deeper than \d+ levels, more than a parse reads back$/ }, open);
  }
});
