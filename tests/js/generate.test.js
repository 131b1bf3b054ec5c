// generateSync prints the sections of a flat AST buffer, and refuses every set of sections that
// does not hold a tree a parse could give.
'use strict';

const assert = require('node:assert/strict');
const { test } = require('node:test');
const { zarn, wire, transform, conformanceFiles } = require('./helpers');

const asBuffer = (view) => Buffer.from(view.buffer, view.byteOffset, view.byteLength);

/** The arguments of generateSync for a parse of `source`, each in a Buffer of its own. */
function sectionsOf(source, sourceType = 'module') {
  const bytes = Buffer.from(source);
  const options = wire.encodeParseOptions({ sourceType, commentMode: 'none', preserveParens: false });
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

test('refuses arguments that are not Buffers', () => {
  const { header, spans, kinds, payloads, extra, text } = sectionsOf('a');
  const cases = [
    [[], 'InvalidArg'],
    [['', spans, kinds, payloads, extra, text, 0], 'InvalidArg'],
    [[header, spans, kinds, payloads, extra, 'a', 0], 'InvalidArg'],
    [[header, spans, kinds, payloads, extra, text], 'NumberExpected'],
  ];
  for (const [args, code] of cases) assert.throws(() => zarn.generateSync(...args), { code });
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
    ['a kind out of place', 'a + b', (s) => (s.kinds[s.find('BinaryExpression')] = s.kindOf('IfStatement')), /misplaced|missing|not lower/],
    ['a child id at the count', 'a + b', (s) => s.payloads.writeUInt32LE(s.n, s.word(s.find('BinaryExpression'), 0)), /not lower than its parent/],
    ['a missing child', 'a + b', (s) => s.payloads.writeUInt32LE(0xffffffff, s.word(s.find('BinaryExpression'), 1)), /requires is missing/],
    ['a self-cycle', 'a + b', (s) => { const id = s.find('BinaryExpression'); s.payloads.writeUInt32LE(id, s.word(id, 0)); }, /not lower than its parent/],
    ['a range past the extra data', 'a, b', (s) => s.payloads.writeUInt32LE(s.ast.header.extraWords + 1, s.word(s.find('SequenceExpression'), 1)), 'index out of bounds'],
    ['a record past the extra data', 'f(a)', (s) => s.payloads.writeUInt32LE(s.ast.header.extraWords, s.word(s.find('CallExpression'), 3)), 'index out of bounds'],
    ['a reversed range', 'a, b', (s) => { const at = s.word(s.find('SequenceExpression'), 0); s.payloads.writeUInt32LE(s.payloads.readUInt32LE(at + 4) + 1, at); }, 'index out of bounds'],
    ['a text past the end', 'abc', (s) => s.payloads.writeUInt32LE(99, s.word(s.find('IdentifierReference'), 1)), /outside the source and the store/],
    ['a text across the store', 'a; "\\x41"', (s) => s.payloads.writeUInt32LE(2, s.word(s.find('StringLiteral'), 0)), /outside the source and the store/],
    ['a text inside a character', 'é', (s) => s.payloads.writeUInt32LE(1, s.word(s.find('IdentifierReference'), 1)), /inside a character/],
    ['source that is not UTF-8', 'ab', (s) => (s.text[0] = 0xff), 'the source text is not valid UTF-8'],
    ['a store that is not WTF-8', '"\\x41"', (s) => (s.text[s.text.length - 1] = 0x80), 'the string store is not valid WTF-8'],
    ['a NaN literal', '1', (s) => s.payloads.writeDoubleLE(NaN, s.word(s.find('NumericLiteral'), 0)), /a number is NaN/],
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

test('a subtree shared by many parents is refused, a shared leaf is not', () => {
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
      const values = [0, 1, n - 1, n, 0xffffffff, random(0x100000000)];
      if (random(2)) section[at] = random(256);
      else section.writeUInt32LE(values[random(values.length)] >>> 0, at & ~3);
    }
    try {
      assert.equal(typeof generate(sections, random(2) ? 0x53 : 0), 'string');
      outcomes.printed += 1;
    } catch (error) {
      assert.ok(['InvalidArg', 'GenericFailure'].includes(error.code), error.message);
      outcomes.refused += 1;
    }
  }
  assert.ok(outcomes.printed > 0 && outcomes.refused > 0, JSON.stringify(outcomes));
});
