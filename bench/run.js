// Times zarn and its peers on the same sources in one process: npm run bench [-- file ...]
//
// Every contender starts from the source as a string, so zarn's time includes encoding it. zarn's
// result is a Buffer, where the other parsers build objects.
'use strict';

const path = require('node:path');
const babel = require('@babel/parser');
const generate = require('@babel/generator').default;
const acorn = require('acorn');
const esbuild = require('esbuild');
const meriyah = require('meriyah');
const ts = require('typescript');
const zarn = require('..');
const wire = require('../lib/wire');
const corpus = require('./corpus');

const WARM_UP_MS = 500;
const MEASURE_MS = 1500;

/** The median time of a call. */
function milliseconds(run) {
  const sample = (budget) => {
    const times = [];
    for (const stop = performance.now() + budget; times.length < 3 || performance.now() < stop; ) {
      const start = performance.now();
      run();
      times.push(performance.now() - start);
    }
    return times.sort((a, b) => a - b);
  };
  sample(WARM_UP_MS);
  const times = sample(MEASURE_MS);
  return times[times.length >> 1];
}

/** The first contender is zarn. */
function compare(title, megabytes, contenders) {
  console.log(`  ${title}`);
  let own;
  for (const [name, run] of Object.entries(contenders)) {
    const time = milliseconds(run);
    const ratio = own === undefined ? '' : `   zarn is ${(time / own).toFixed(1)}x as fast`;
    own ??= time;
    const speed = ((1000 * megabytes) / time).toFixed(1);
    console.log(`    ${name.padEnd(14)} ${time.toFixed(2).padStart(8)} ms ${speed.padStart(7)} MB/s${ratio}`);
  }
}

/** The TypeScript languages, which only typescript and Babel's TypeScript plugin read besides zarn. */
const isTypeScript = (lang) => lang === 'ts' || lang === 'dts';

/** Each parser as one call on `text`; `file` names it for the parsers that take a file name. */
function parsers(sourceType, lang) {
  const isModule = sourceType === 'module';
  const estree = { sourceType: isModule ? 'module' : 'script', allowReturnOutsideFunction: !isModule };
  const word = wire.encodeParseOptions({ sourceType, lang });
  const zarnParse = (text) => zarn.parseSync(Buffer.from(text), text.length, word);
  const tsParse = (text, file) => ts.createSourceFile(file, text, ts.ScriptTarget.Latest);
  if (isTypeScript(lang)) {
    const plugins = [['typescript', { dts: lang === 'dts' }]];
    return { zarn: zarnParse, typescript: tsParse, '@babel/parser': (text) => babel.parse(text, { ...estree, plugins }) };
  }
  return {
    zarn: zarnParse,
    meriyah: (text) => meriyah.parse(text, { module: isModule, globalReturn: !isModule, ranges: true }),
    acorn: (text) => acorn.parse(text, { ...estree, ecmaVersion: 'latest' }),
    '@babel/parser': (text) => babel.parse(text, estree),
    typescript: tsParse,
  };
}

/** The parsers on one file. */
function fileParsers(file, text, sourceType, lang) {
  return Object.fromEntries(
    Object.entries(parsers(sourceType, lang)).map(([name, parse]) => [name, () => parse(text, file)]),
  );
}

/** zarn's parse with the semantic pass against its parse alone: the pass may at most double it. */
function compareSemanticPass(megabytes, text, sourceType, lang) {
  const parseWith = (semantic) => {
    const word = wire.encodeParseOptions({ sourceType, lang, semantic });
    return () => zarn.parseSync(Buffer.from(text), text.length, word);
  };
  const alone = milliseconds(parseWith(false));
  const time = milliseconds(parseWith(true));
  const speed = ((1000 * megabytes) / time).toFixed(1);
  console.log('  parse with the semantic pass');
  console.log(
    `    ${'zarn'.padEnd(14)} ${time.toFixed(2).padStart(8)} ms ${speed.padStart(7)} MB/s` +
      `   ${(time / alone).toFixed(2)}x the parse alone (${alone.toFixed(2)} ms; target: at most 2x)`,
  );
}

/** zarn and a peer that does the same work, each printing `text` back. */
function transformers({ name, text, sourceType, lang }, { minify = false, sourceMap = false }) {
  const options = wire.encodeTransformOptions({ sourceMap, parse: { sourceType, lang }, codegen: { minify } });
  const own = () => wire.decodeTransformResult(zarn.transformSync(Buffer.from(text), text.length, options));
  if (isTypeScript(lang)) {
    // The printer of typescript neither minifies nor writes a source map: every road times it plain.
    const print = () => ts.createPrinter().printFile(ts.createSourceFile(name, text, ts.ScriptTarget.Latest));
    return { zarn: own, typescript: print };
  }
  if (lang === 'tsx') {
    const plugins = ['typescript', 'jsx'];
    const options = { sourceMaps: sourceMap, sourceFileName: name };
    // The generator makes its map only when it is read.
    const print = () => generate(babel.parse(text, { sourceType, plugins }), options, text).map;
    return { zarn: own, '@babel': print };
  }
  const loader = lang === 'jsx' ? { loader: 'jsx', jsx: 'preserve' } : {};
  const peer = { ...loader, minifyWhitespace: minify, sourcemap: sourceMap };
  return { zarn: own, esbuild: () => esbuild.transformSync(text, peer) };
}

/** The transform roads of each language, as [title, options]. */
function transformRoads(lang) {
  if (isTypeScript(lang)) {
    return [
      ['transform, against typescript: createSourceFile then printFile', {}],
      ['transform, minified, against the same typescript print (its printer does not minify)', { minify: true }],
      ['transform with a source map, against the same typescript print (its printer writes no map)', { sourceMap: true }],
    ];
  }
  if (lang === 'tsx') {
    return [['transform with a source map, against @babel/parser then @babel/generator', { sourceMap: true }]];
  }
  const roads = [
    ['transform', {}],
    ['transform, minified', { minify: true }],
    ['transform with a source map', { sourceMap: true }],
  ];
  if (lang === 'jsx') return roads.map(([title, options]) => [`${title}, JSX kept as it is`, options]);
  return [...roads, ['transform, minified with a source map', { minify: true, sourceMap: true }]];
}

/** A whole package tree, one call a file. */
function treeParsers({ files, lang, sourceType }) {
  return Object.fromEntries(
    Object.entries(parsers(sourceType, lang)).map(([name, parse]) => [
      name,
      () => {
        for (const { file, text } of files) parse(text, file);
      },
    ]),
  );
}

if (process.argv.length <= 2) {
  for (const entry of corpus.TREES) {
    const files = corpus.tree(entry.dir, entry.extension);
    const megabytes = files.reduce((sum, { text }) => sum + Buffer.byteLength(text), 0) / 1e6;
    const title = `${entry.name}: ${files.length} files (${megabytes.toFixed(2)} MB)`;
    if (!corpus.readsWhole({ ...entry, files })) {
      console.log(`${title}: skipped, zarn does not read every file without a diagnostic`);
      continue;
    }
    console.log(title);
    compare('parse, one call a file', megabytes, treeParsers({ ...entry, files }));
  }
}

const generated = new Map(corpus.COMPONENT_SOURCES.map((entry) => [entry.name, entry]));
const files =
  process.argv.length > 2
    ? process.argv.slice(2)
    : [...corpus.DEFAULT_FILES, ...corpus.DECLARATION_FILES, ...generated.keys()];
for (const file of files) {
  let loaded;
  try {
    loaded = generated.has(file) ? corpus.generate(generated.get(file)) : corpus.load(file);
  } catch (error) {
    // Until zarn reads a declaration file whole, it is left out rather than timed on a prefix.
    if (process.argv.length > 2 || !corpus.DECLARATION_FILES.includes(file)) throw error;
    console.log(`${path.basename(file)}: skipped, ${error.message}`);
    continue;
  }
  const { name, about, text, sourceType, lang } = loaded;
  const megabytes = Buffer.byteLength(text) / 1e6;
  console.log(`${name} (${megabytes.toFixed(2)} MB)${about ? `: ${about}` : ''}`);
  // Of the parsers here, only zarn, typescript and Babel read JSX, each with an option of its own.
  if (lang !== 'jsx' && lang !== 'tsx') {
    compare('parse', megabytes, fileParsers(file, text, sourceType, lang));
  }
  compareSemanticPass(megabytes, text, sourceType, lang);
  for (const [title, road] of transformRoads(lang)) compare(title, megabytes, transformers(loaded, road));
}
