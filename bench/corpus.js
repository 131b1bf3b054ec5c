// The sources that the benchmark runs on.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const acorn = require('acorn');
const zarn = require('..');
const wire = require('../lib/wire');

const DEFAULT_FILES = ['typescript/lib/typescript.js', 'three/build/three.module.js'].map((file) =>
  path.join(__dirname, '..', 'node_modules', file),
);

function zarnAccepts(text, sourceType) {
  const bytes = Buffer.from(text);
  const result = zarn.parseSync(bytes, text.length, wire.encodeParseOptions({ sourceType }));
  return wire.decodeAst(result, bytes).diagnostics.length === 0;
}

function isValidAlone(text) {
  try {
    acorn.parse(text, { ecmaVersion: 'latest', allowReturnOutsideFunction: true });
    return true;
  } catch {
    return false;
  }
}

/**
 * The largest runs of statements in a file that zarn's grammar covers, each run in a block of its
 * own, with the comments and indentation it had.
 */
function excerpt(text) {
  const blocks = [];
  const addStatements = (statements, start) => {
    let run = '';
    const endRun = () => {
      if (run !== '' && isValidAlone(`{${run}\n}`)) blocks.push(`{${run}\n}\n`);
      run = '';
    };
    for (const statement of statements) {
      const piece = text.slice(start, statement.end);
      start = statement.end;
      if (zarnAccepts(piece, 'commonjs')) {
        run += piece;
      } else {
        endRun();
        visit(statement);
      }
    }
    endRun();
  };
  const visit = (node) => {
    if (node.type === 'BlockStatement') return addStatements(node.body, node.start + 1);
    for (const child of Object.values(node).flat()) if (child?.type) visit(child);
  };
  visit(acorn.parse(text, { ecmaVersion: 'latest', sourceType: sourceTypeOf(text) }));
  return blocks.join('');
}

const sourceTypeOf = (text) => (/^(import|export)\b/m.test(text) ? 'module' : 'script');

/**
 * A parse that stops at its first error would be timed as very fast, so a file that zarn cannot
 * read whole is replaced, for every contender, by an excerpt that it can.
 */
function load(file) {
  const name = path.basename(file);
  const whole = fs.readFileSync(file, 'utf8');
  const sourceType = sourceTypeOf(whole) === 'module' ? 'module' : 'commonjs';
  if (zarnAccepts(whole, sourceType)) return { name, text: whole, sourceType };
  const text = excerpt(whole);
  const share = Math.round((100 * text.length) / whole.length);
  return { name: `${name}, the ${share}% that zarn's grammar covers`, text, sourceType: 'commonjs' };
}

module.exports = { DEFAULT_FILES, load, zarnAccepts };
