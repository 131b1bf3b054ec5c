// The byte formats of the addon, for JavaScript: encoders for its options and decoders for its
// results. The types are in index.d.ts.
'use strict';

const { isAscii, transcode } = require('node:buffer');
const { ENUMS, LAYOUTS } = require('./node-layouts');

// In the numbering of the option words. The addon's own enum objects can be changed by anyone.
const SOURCE_TYPES = ['module', 'script', 'commonjs', 'unambiguous'];
const LANGS = ['js', 'ts', 'jsx', 'tsx', 'dts'];
const COMMENT_MODES = ['all', 'none'];
const SWITCH = [false, true];

const KIND_NAMES = Object.freeze(Object.keys(LAYOUTS));
const KIND_FIELDS = Object.values(LAYOUTS).map(Object.entries);

const NONE = 0xffffffff;
// Keeps a leading U+FEFF, as toString() does.
const UTF8 = new TextDecoder('utf-8', { ignoreBOM: true });
// From about a megabyte on, Node.js keeps a string that it makes from a Buffer outside the
// engine's heap, which spares the engine a large allocation and a collection to reclaim it.
const LARGE_TEXT_BYTES = 1 << 20;
const PAYLOAD_BYTES = 16;
const RECORD_INDEX_BYTE = 12;

// Each option as [its lowest bit, its values]. A field holds the value's index plus one.
const PARSE_FIELDS = {
  sourceType: [1, SOURCE_TYPES],
  lang: [4, LANGS],
  preserveParens: [7, SWITCH],
  commentMode: [9, COMMENT_MODES],
  semantic: [11, SWITCH],
};
const CODEGEN_FIELDS = { asciiOnly: [1, SWITCH], minify: [3, SWITCH], escapeScript: [5, SWITCH] };
const TRANSFORM_FIELDS = { sourceMap: [0, SWITCH], commentMode: [2, COMMENT_MODES] };

function invalid(message) {
  return Object.assign(new TypeError(message), { code: 'InvalidArg' });
}

function requireObject(options) {
  if (typeof options !== 'object' || options === null) throw invalid('options must be an object');
  return options;
}

function packFields(options, fields) {
  let word = 0;
  for (const [name, value] of Object.entries(requireObject(options))) {
    if (!Object.hasOwn(fields, name)) throw invalid(`unknown option \`${name}\``);
    if (value === undefined) continue;
    const [shift, values] = fields[name];
    if (!values.includes(value)) throw invalid(`\`${name}\` must be one of: ${values.join(', ')}`);
    word |= (values.indexOf(value) + 1) << shift;
  }
  return word;
}

function encodeParseOptions(options) {
  return options === undefined ? 0 : 1 | packFields(options, PARSE_FIELDS);
}

function encodeCodegenOptions(options) {
  return options === undefined ? 0 : 1 | packFields(options, CODEGEN_FIELDS);
}

function encodeTransformOptions(options) {
  if (options === undefined) return Buffer.alloc(0);
  const { filename, parse, codegen, ...switches } = requireObject(options);
  if (filename !== undefined && typeof filename !== 'string') {
    throw invalid('`filename` must be a string');
  }

  const version = 1;
  const name = Buffer.from(filename ?? '');
  const words = [
    version,
    encodeParseOptions(parse),
    encodeCodegenOptions(codegen),
    packFields(switches, TRANSFORM_FIELDS),
  ];
  if (filename !== undefined) words.push(name.length);
  return Buffer.concat([new Uint8Array(Uint32Array.from(words).buffer), name]);
}

/** Reads little-endian values from a Buffer, front to back. */
class Reader {
  constructor(buffer, offset) {
    this.buffer = buffer;
    this.offset = offset;
  }

  /** The next `length` bytes, and skips the padding up to a multiple of `multiple`. */
  bytes(length, multiple = 1) {
    const start = this.offset;
    this.offset += Math.ceil(length / multiple) * multiple;
    if (this.offset > this.buffer.length) throw invalid('the result Buffer is cut short');
    return this.buffer.subarray(start, start + length);
  }

  /** A view of the next `count` u32s, or a copy of them where they are not aligned. */
  words(count) {
    const bytes = this.bytes(4 * count);
    const aligned = bytes.byteOffset % 4 === 0 ? bytes : new Uint8Array(bytes);
    return new Uint32Array(aligned.buffer, aligned.byteOffset, count);
  }

  u8() {
    return this.bytes(1)[0];
  }

  u32() {
    return this.bytes(4).readUInt32LE(0);
  }

  text(length = this.u32()) {
    return decodeUtf8(this.bytes(length));
  }
}

/**
 * The same string as toString() gives, made faster for a large text. Node.js 18 before 18.15 has
 * no isAscii, and a Node.js built without ICU has no transcode.
 */
function decodeUtf8(bytes) {
  if (isAscii?.(bytes)) return bytes.latin1Slice(0, bytes.length);
  if (bytes.length >= LARGE_TEXT_BYTES && transcode) {
    // The engine's own decoding of a large text that is not ASCII lands on its heap, at about five
    // times the cost of this.
    try {
      const units = transcode(bytes, 'utf8', 'ucs2');
      return units.ucs2Slice(0, units.length);
    } catch {
      // Not valid UTF-8, which the decoder below replaces as toString() does.
    }
  }
  return UTF8.decode(bytes);
}

function decodeDiagnostics(buffer, offset, count) {
  const reader = new Reader(buffer, offset);
  const readLabel = () => ({ start: reader.u32(), end: reader.u32(), text: reader.text() });
  return Array.from({ length: count }, () => ({
    severity: reader.u8(),
    start: reader.u32(),
    end: reader.u32(),
    message: reader.text(),
    help: reader.u8() ? reader.text() : undefined,
    labels: Array.from({ length: reader.u32() }, readLabel),
  }));
}

/** Unlike Buffer#toString, keeps the lone surrogates that string values may hold. */
function decodeWtf8(bytes) {
  let text = '';
  let start = 0;
  for (let at = bytes.indexOf(0xed); at >= 0; at = bytes.indexOf(0xed, at + 3)) {
    const unit = 0xd000 | ((bytes[at + 1] & 0x3f) << 6) | (bytes[at + 2] & 0x3f);
    text += bytes.toString('utf8', start, at) + String.fromCharCode(unit);
    start = at + 3;
  }
  return text + bytes.toString('utf8', start);
}

const optionalNode = (id) => (id === NONE ? null : id);

class FlatAst {
  #source;
  #extraBytes;
  #commentWords;

  constructor(buffer, source) {
    const reader = new Reader(buffer, 0);
    const [nodeCount, extraWords, storeBytes, sourceBytes, commentCount] = reader.words(5);
    const [, diagnosticCount, root, kind, asciiPrefix] = reader.words(5);
    this.header = {
      nodeCount,
      extraWords,
      storeBytes,
      sourceBytes,
      commentCount,
      diagnosticCount,
      root,
      sourceType: SOURCE_TYPES[kind & 3],
      lang: LANGS[kind >> 2],
      asciiPrefix,
    };
    this.#source = typeof source === 'string' ? Buffer.from(source) : source;
    if (this.#source?.length !== sourceBytes) throw invalid('`source` is not the parsed text');

    this.spans = reader.words(2 * nodeCount);
    this.kinds = reader.bytes(nodeCount, 8);
    this.payloads = reader.bytes(PAYLOAD_BYTES * nodeCount);
    this.extra = reader.words(extraWords);
    this.#extraBytes = Buffer.from(this.extra.buffer, this.extra.byteOffset, this.extra.byteLength);
    this.store = reader.bytes(storeBytes, 4);
    this.#commentWords = reader.words(4 * commentCount);
    this.diagnostics = decodeDiagnostics(buffer, reader.offset, diagnosticCount);
  }

  get root() {
    return this.header.root;
  }

  kindName(id) {
    if (this.kinds[id] === undefined) throw invalid(`there is no node ${id}`);
    return KIND_NAMES[this.kinds[id]];
  }

  node(id) {
    const kind = this.kindName(id);
    const payload = PAYLOAD_BYTES * id;
    const record = 4 * this.payloads.readUInt32LE(payload + RECORD_INDEX_BYTE);
    const fields = {};
    for (const [name, [type, offset, inRecord]] of KIND_FIELDS[this.kinds[id]]) {
      fields[name] = inRecord
        ? this.#field(type, this.#extraBytes, record + offset)
        : this.#field(type, this.payloads, payload + offset);
    }
    return { kind, start: this.spans[2 * id], end: this.spans[2 * id + 1], fields };
  }

  text(start, end) {
    const { sourceBytes } = this.header;
    if (start < sourceBytes) return this.#source.toString('utf8', start, end);
    return decodeWtf8(this.store.subarray(start - sourceBytes, end - sourceBytes));
  }

  comments() {
    return Array.from({ length: this.header.commentCount }, (_, i) => {
      const [start, end, byteStart, byteEnd] = this.#commentWords.subarray(4 * i, 4 * i + 4);
      return { start, end, byteStart, byteEnd, text: this.text(byteStart, byteEnd) };
    });
  }

  #field(type, bytes, at) {
    switch (type) {
      case 'Node':
      case 'OptionalNode':
        return optionalNode(bytes.readUInt32LE(at));
      case 'List':
      case 'SparseList': {
        const ids = this.extra.subarray(bytes.readUInt32LE(at), bytes.readUInt32LE(at + 4));
        return Array.from(ids, optionalNode);
      }
      case 'Text':
      case 'RawText':
        return this.text(bytes.readUInt32LE(at), bytes.readUInt32LE(at + 4));
      case 'Number':
        return bytes.readDoubleLE(at);
      case 'Flag':
        return bytes[at] !== 0;
      default:
        return ENUMS[type][bytes[at]] ?? null;
    }
  }
}

function decodeAst(buffer, source) {
  return new FlatAst(buffer, source);
}

function decodeTransformResult(result) {
  if (typeof result === 'string') return { code: result, map: undefined, diagnostics: [] };
  const reader = new Reader(result, 0);
  const [codeBytes, mapBytes, diagnosticCount] = reader.words(3);
  const [code, map] =
    mapBytes === NONE
      ? [reader.text(codeBytes)]
      : decodeCodeAndMap(reader.bytes(codeBytes + mapBytes), codeBytes);
  return { code, map, diagnostics: decodeDiagnostics(result, reader.offset, diagnosticCount) };
}

/**
 * The code and the map JSON, which lie one after the other in `bytes`. Where they are only
 * together as large as a text that Node.js keeps off the engine's heap, they are made as that one
 * string and cut in two, which costs a fraction of making two strings on the heap. Each part is
 * then a view of the whole, which stays as long as either part does.
 */
function decodeCodeAndMap(bytes, codeBytes) {
  const parts = [bytes.subarray(0, codeBytes), bytes.subarray(codeBytes)];
  const smaller = Math.min(codeBytes, bytes.length - codeBytes);
  if (bytes.length >= LARGE_TEXT_BYTES && smaller < LARGE_TEXT_BYTES) {
    if (isAscii?.(bytes)) return cut(bytes.latin1Slice(0, bytes.length), codeBytes);
    if (transcode) {
      try {
        const [code, map] = parts.map((part) => transcode(part, 'utf8', 'ucs2'));
        const units = Buffer.concat([code, map]);
        return cut(units.ucs2Slice(0, units.length), code.length / 2);
      } catch {
        // Not valid UTF-8, which each part's decoding below replaces as toString() does.
      }
    }
  }
  return parts.map(decodeUtf8);
}

function cut(text, at) {
  return [text.slice(0, at), text.slice(at)];
}

module.exports = {
  KIND_NAMES,
  encodeParseOptions,
  encodeCodegenOptions,
  encodeTransformOptions,
  decodeAst,
  decodeDiagnostics,
  decodeTransformResult,
};
