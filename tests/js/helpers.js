'use strict';

const fs = require('node:fs');
const path = require('node:path');
const zarn = require('../..');
const wire = require('../../lib/wire');

function parse(source, options) {
  const bytes = Buffer.from(source);
  return wire.decodeAst(zarn.parseSync(bytes, source.length, wire.encodeParseOptions(options)), bytes);
}

function transform(source, options) {
  const encoded = wire.encodeTransformOptions(options);
  return wire.decodeTransformResult(zarn.transformSync(Buffer.from(source), source.length, encoded));
}

/** The files of one folder of test262-parser-tests. */
function conformanceFiles(folder) {
  const directory = path.join(__dirname, '../../node_modules/test262-parser-tests', folder);
  return fs.readdirSync(directory).map((name) => ({
    name,
    source: fs.readFileSync(path.join(directory, name), 'utf8'),
    sourceType: name.endsWith('.module.js') ? 'module' : 'script',
  }));
}

module.exports = { zarn, wire, parse, transform, conformanceFiles };
