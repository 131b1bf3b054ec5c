// JSX parses in the jsx and tsx languages; printing it is refused with an error, wherever the
// element stands, until the printer learns it.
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
const TSX_ONLY = ['<C<T> d="e" />', '<a>{b < c}</a>'];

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

const PLACES = [
  EVERY_KIND,
  'export default <a/>',
  'x = () => <a>{b}</a>',
  '`${<></>}`',
  'class A { x = <a b={c}/> }',
  '<a/>.b',
  '<a/>, b',
  '(<a/>)',
  'for (<a/>;;);',
  'a ? <b/> : <></>',
  'async () => <a/>',
  'x = { a: <></> }',
  'f(...<a/>)',
  'a < <b/>',
];

test('transformSync refuses to print JSX wherever it stands, naming the kind', () => {
  for (const lang of ['jsx', 'tsx']) {
    for (const source of lang === 'tsx' ? [...PLACES, ...TSX_ONLY] : PLACES) {
      for (const minify of [false, true]) {
        assert.throws(
          () => transform(source, { parse: { lang }, codegen: { minify }, sourceMap: true }),
          { code: 'GenericFailure', message: /^printing Jsx(Element|Fragment) nodes is not supported yet$/ },
          `${lang}: ${source}`,
        );
      }
    }
  }
});

test('generateSync refuses the sections of a JSX tree alike', () => {
  const bytes = Buffer.from(EVERY_KIND);
  const flat = zarn.parseSync(bytes, EVERY_KIND.length, wire.encodeParseOptions({ lang: 'jsx' }));
  const ast = wire.decodeAst(flat, bytes);
  const copy = (view) => Buffer.from(Buffer.from(view.buffer, view.byteOffset, view.byteLength));
  const sections = [ast.spans, ast.kinds, ast.payloads, ast.extra].map(copy);
  assert.throws(
    () => zarn.generateSync(Buffer.from(flat.subarray(0, 40)), ...sections, Buffer.concat([bytes, ast.store]), 0),
    { message: 'printing JsxElement nodes is not supported yet' },
  );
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
