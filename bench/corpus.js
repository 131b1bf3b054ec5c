// The sources that the benchmark runs on.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const zarn = require('..');
const wire = require('../lib/wire');
const { components } = require('./components');

const DEFAULT_FILES = ['typescript/lib/typescript.js', 'three/build/three.module.js'].map((file) =>
  path.join(__dirname, '..', 'node_modules', file),
);

/** Declaration files, which only the parsers that read TypeScript take. */
const DECLARATION_FILES = ['typescript/lib/lib.dom.d.ts', 'typescript/lib/typescript.d.ts'].map(
  (file) => path.join(__dirname, '..', 'node_modules', file),
);

/**
 * Sources of React components, JSX and TSX, which bench/components.js writes with a fixed seed: no
 * package on disk holds JSX of that size.
 */
const COMPONENT_SOURCES = [
  { name: 'components.jsx', typed: false },
  { name: 'components.tsx', typed: true },
];
const COMPONENT_BYTES = 400_000;

/** The diagnostics of zarn's parse. */
function zarnDiagnostics(text, sourceType, lang) {
  const bytes = Buffer.from(text);
  const result = zarn.parseSync(bytes, text.length, wire.encodeParseOptions({ sourceType, lang }));
  return wire.decodeAst(result, bytes).diagnostics;
}

const sourceTypeOf = (text) => (/^(import|export)\b/m.test(text) ? 'module' : 'commonjs');

/**
 * A parse that stops at its first error would be timed as very fast, so a file that zarn does not
 * read whole without a diagnostic is not timed at all.
 */
function load(file) {
  const text = fs.readFileSync(file, 'utf8');
  const source = { name: path.basename(file), text, sourceType: sourceTypeOf(text), lang: zarn.langFromPath(file) };
  return checked(file, source);
}

/** A source that bench/components.js writes, loaded as a file of that name would be. */
function generate({ name, typed }) {
  const text = components({ typed, bytes: COMPONENT_BYTES });
  const about = `React components that bench/components.js writes with a fixed seed`;
  return checked(name, { name, about, text, sourceType: 'module', lang: zarn.langFromPath(name) });
}

function checked(file, source) {
  const [first] = zarnDiagnostics(source.text, source.sourceType, source.lang);
  if (first) {
    const line = source.text.slice(0, first.start).split('\n').length;
    throw new Error(`${file}:${line}: zarn reports "${first.message}"; the benchmark times whole files`);
  }
  return source;
}

/** Every file under `dir` whose name ends in `extension`, as a build tool reads a package's tree. */
function tree(dir, extension) {
  const files = [];
  const walk = (at) => {
    for (const entry of fs.readdirSync(at, { withFileTypes: true })) {
      const file = path.join(at, entry.name);
      if (entry.isDirectory()) walk(file);
      else if (entry.name.endsWith(extension)) files.push(file);
    }
  };
  walk(dir);
  return files.sort().map((file) => ({ file, text: fs.readFileSync(file, 'utf8') }));
}

/** Package trees of many small modules, one call a file. */
const TREES = [
  { name: 'rxjs/dist/cjs', dir: 'rxjs/dist/cjs', extension: '.js', lang: 'js', sourceType: 'commonjs' },
  { name: 'rxjs/src', dir: 'rxjs/src', extension: '.ts', lang: 'ts', sourceType: 'module' },
].map((entry) => ({ ...entry, dir: path.join(__dirname, '..', 'node_modules', entry.dir) }));

/** Whether zarn reads every file of a tree without a diagnostic: a tree that it does not is skipped. */
function readsWhole({ files, lang, sourceType }) {
  return files.every(({ text }) => zarnDiagnostics(text, sourceType, lang).length === 0);
}

module.exports = {
  DEFAULT_FILES,
  DECLARATION_FILES,
  COMPONENT_SOURCES,
  TREES,
  load,
  generate,
  tree,
  readsWhole,
};
