// JSX parses in the jsx and tsx languages, and prints back wherever an element stands, through
// transformSync and generateSync alike.
'use strict';

const assert = require('node:assert/strict');
const { test } = require('node:test');
const { zarn, wire, parse, transform } = require('./helpers');

const JSX_KINDS = [
  'JsxElement', 'JsxOpeningElement', 'JsxClosingElement', 'JsxFragment', 'JsxOpeningFragment',
  'JsxClosingFragment', 'JsxIdentifier', 'JsxNamespacedName', 'JsxMemberExpression', 'JsxAttribute',
  'JsxSpreadAttribute', 'JsxExpressionContainer', 'JsxEmptyExpression', 'JsxText', 'JsxSpreadChild',
];
const EVERY_KIND = '<a b="c" {...d} e:f={<></>}>x{g}<h.i/>{/* j */}{...k}</a>';

test('one source holds every JSX kind, with the texts as written', () => {
  for (const lang of ['jsx', 'tsx']) {
    const ast = parse(EVERY_KIND, { lang });
    assert.deepEqual(ast.diagnostics, []);
    const kinds = new Set(Array.from(ast.kinds, (_, id) => ast.node(id).kind));
    for (const kind of JSX_KINDS) assert.ok(kinds.has(kind), `${kind} in ${lang}`);
    const texts = Array.from(ast.kinds, (_, id) => ast.node(id))
      .filter((node) => node.kind === 'JsxText')
      .map((node) => node.fields.text);
    assert.deepEqual(texts, ['x']);
  }
});

// Each with what it prints as, normal and minified.
const PLACES = [
  [EVERY_KIND, '<a b="c" {...d} e:f={<></>}>x{g}<h.i />{}{...k}</a>;\n', '<a b="c"{...d}e:f={<></>}>x{g}<h.i/>{}{...k}</a>;'],
  ['export default <a/>', 'export default <a />;\n', 'export default<a/>;'],
  ['x = () => <a>{b}</a>', 'x = () => <a>{b}</a>;\n', 'x=()=><a>{b}</a>;'],
  ['`${<></>}`', '`${<></>}`;\n', '`${<></>}`;'],
  ['class A { x = <a b={c}/> }', 'class A {\n  x = <a b={c} />;\n}\n', 'class A{x=<a b={c}/>}'],
  ['<a/>, b', '<a />, b;\n', '<a/>,b;'],
  ['(<a/>)', '<a />;\n', '<a/>;'],
  ['for (<a/>;;);', 'for (<a />; ; ) ;\n', 'for(<a/>;;);'],
  ['a ? <b/> : <></>', 'a ? <b /> : <></>;\n', 'a?<b/>:<></>;'],
  ['x = { a: <></> }', 'x = { a: <></> };\n', 'x={a:<></>};'],
  ['f(...<a/>)', 'f(...<a />);\n', 'f(...<a/>);'],
  ['a < <b/>', 'a < <b />;\n', 'a< <b/>;'],
  ['<a b- c/>', '<a b- c />;\n', '<a b- c/>;'],
];

test('transformSync prints JSX wherever it stands, and what it prints reads back the same', () => {
  for (const lang of ['jsx', 'tsx']) {
    for (const [source, normal, minified] of PLACES) {
      for (const minify of [false, true]) {
        const options = { parse: { lang }, codegen: { minify }, commentMode: 'none' };
        const { code, diagnostics } = transform(source, { ...options, parse: { lang, preserveParens: false } });
        assert.deepEqual(diagnostics, [], `${lang}: ${source}`);
        assert.equal(code, minify ? minified : normal, `${lang}: ${source}`);
        assert.equal(transform(code, options).code, code, `${lang}: ${code}`);
      }
    }
  }
});

test('a TSX element prints its type arguments, and the output reads back the same', () => {
  for (const source of ['<C<T> d="e" />', 'x = <a.b<T>>c</a.b>']) {
    for (const minify of [false, true]) {
      const options = { parse: { lang: 'tsx' }, codegen: { minify } };
      const { code } = transform(source, options);
      assert.match(code, /<T>/);
      assert.equal(transform(code, options).code, code);
    }
  }
});

/** The segments of a one-line map as [generated column, source column, name or undefined]. */
function segments({ mappings, names }) {
  const BASE64 = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
  const fields = [0, 0, 0, 0, 0];
  return mappings.replace(/;$/, '').split(',').map((segment) => {
    const values = [];
    for (let at = 0, value = 0, shift = 0; at < segment.length; at += 1) {
      const digit = BASE64.indexOf(segment[at]);
      value += (digit & 31) << shift;
      shift += 5;
      if (digit & 32) continue;
      values.push(value & 1 ? -(value >> 1) : value >> 1);
      value = 0;
      shift = 0;
    }
    values.forEach((value, i) => (fields[i] += value));
    return [fields[0], fields[3], values.length === 5 ? names[fields[4]] : undefined];
  });
}

test('a JSX source map maps names, attributes and tags', () => {
  const source = 'const x = <A.B c="d">{e}</A.B>;';
  const { code, map } = transform(source, { parse: { lang: 'jsx' }, sourceMap: true, filename: 'a.jsx' });
  // The code is the source, so every column maps to itself.
  assert.equal(code, `${source}\n`);
  const parsed = JSON.parse(map);
  assert.deepEqual(parsed.sources, ['a.jsx']);
  assert.equal(parsed.sourcesContent[0], source);
  assert.deepEqual(segments(parsed), [
    [0, 0, undefined], [6, 6, 'x'], [10, 10, undefined], [11, 11, 'A'], [13, 13, 'B'], [15, 15, 'c'],
    [17, 17, undefined], [22, 22, 'e'], [24, 24, undefined], [26, 26, 'A'], [28, 28, 'B'],
  ]);
});

/** The arguments of generateSync for a parse of `source`, each in a Buffer of its own. */
function sectionsOf(source, lang) {
  const bytes = Buffer.from(source);
  const flat = zarn.parseSync(bytes, source.length, wire.encodeParseOptions({ lang, commentMode: 'none' }));
  const ast = wire.decodeAst(flat, bytes);
  const copy = (view) => Buffer.from(Buffer.from(view.buffer, view.byteOffset, view.byteLength));
  return {
    ast,
    sections: [Buffer.from(flat.subarray(0, 40)), ...[ast.spans, ast.kinds, ast.payloads, ast.extra].map(copy), Buffer.concat([bytes, ast.store])],
  };
}

test('generateSync prints the sections of a JSX tree as transformSync prints the source', () => {
  for (const lang of ['jsx', 'tsx']) {
    for (const [source] of PLACES) {
      for (const minify of [false, true]) {
        const { sections } = sectionsOf(source, lang);
        const { code } = transform(source, { parse: { lang }, codegen: { minify }, commentMode: 'none' });
        assert.equal(zarn.generateSync(...sections, wire.encodeCodegenOptions({ minify })), code, source);
      }
    }
  }
});

test('generateSync writes an attribute string that has no source text so that it reads back', () => {
  // The first string's value, which holds both quotes, becomes the value of the attribute.
  const source = 'x = ["\'\\"", <a b="c" />];';
  const { ast, sections } = sectionsOf(source, 'jsx');
  const strings = Array.from(ast.kinds, (_, id) => id).filter((id) => ast.node(id).kind === 'StringLiteral');
  assert.equal(strings.length, 2);
  const payloads = sections[3];
  const [from, to] = strings.map((id) => 16 * id);
  payloads.copy(payloads, to, from, from + 8);
  payloads.fill(0, to + 8, to + 16);
  const code = zarn.generateSync(...sections, 0);
  assert.equal(code, 'x = ["\'\\"", <a b={"\'\\""} />];\n');
  assert.deepEqual(parse(code, { lang: 'jsx' }).diagnostics, []);
});

test('random damage to the sections of JSX trees is refused, or prints code that reads back', () => {
  const sources = [...PLACES.map(([source]) => source), '<a.b.c d:e="f" {...g}>h{i}<></>{...j}</a.b.c>'];
  let seed = 7;
  const random = (below) => {
    seed = (seed * 1103515245 + 12345) >>> 0;
    return (seed >>> 8) % below;
  };
  const outcomes = { printed: 0, refused: 0 };
  for (let i = 0; i < 3000; i += 1) {
    const lang = random(2) ? 'jsx' : 'tsx';
    const { ast, sections } = sectionsOf(sources[random(sources.length)], lang);
    const n = ast.header.nodeCount;
    // The spans, kinds, payloads and extra data.
    for (let k = 1 + random(3); k > 0; k -= 1) {
      const section = sections[1 + random(4)];
      if (section.length < 4) continue;
      const at = random(section.length - 3);
      const values = [0, 1, n - 1, n, 0xffffffff, random(0x100000000)];
      if (random(2)) section[at] = random(256);
      else section.writeUInt32LE(values[random(values.length)] >>> 0, at & ~3);
    }
    let code;
    try {
      code = zarn.generateSync(...sections, random(2) ? 0x53 : 0);
      outcomes.printed += 1;
    } catch (error) {
      assert.ok(['InvalidArg', 'GenericFailure'].includes(error.code), error.message);
      outcomes.refused += 1;
      continue;
    }
    assert.deepEqual(parse(code, { lang, commentMode: 'none' }).diagnostics.map(({ message }) => message), [], code);
  }
  assert.ok(outcomes.printed > 0 && outcomes.refused > 0, JSON.stringify(outcomes));
});

test('a JSX error is a diagnostic, as any other', () => {
  const { code, diagnostics } = transform('<a></b>', { parse: { lang: 'jsx' } });
  assert.equal(code, '');
  assert.deepEqual(
    diagnostics.map(({ start, end, message, labels }) => ({ start, end, message, labels })),
    [
      {
        start: 5,
        end: 6,
        message: "Expected closing tag for '<a>' but found '</b>'",
        labels: [{ start: 1, end: 2, text: 'opening tag' }],
      },
    ],
  );
});
