/// <reference types="node" />

// The addon. Misuse throws an Error whose `code` is a status name such as "InvalidArg"; problems in
// the source text are diagnostics in the result.

/**
 * Parses and prints a source.
 *
 * @param source the text as UTF-8
 * @param utf16Length the `length` of the same text as a string
 * @param options from {@link Wire.encodeTransformOptions}
 * @returns the code, or a Buffer when there is a source map or a diagnostic; both are read with
 *   {@link Wire.decodeTransformResult}
 */
export function transformSync(source: Buffer, utf16Length: number, options: Buffer): string | Buffer;

/**
 * Parses a source.
 *
 * @param source the text as UTF-8
 * @param utf16Length the `length` of the same text as a string
 * @param options from {@link Wire.encodeParseOptions}
 * @returns the flat AST buffer, which {@link Wire.decodeAst} reads
 */
export function parseSync(source: Buffer, utf16Length: number, options: number): Buffer;

/**
 * Prints the tree held in the sections of a flat AST buffer, without comments or source map.
 * The sections may have been built or edited in JavaScript, with nodes numbered in any order. A
 * set that disagrees with its header, or holds a tree whose code would not read back as it stands
 * (a node that contains itself, a node where the grammar does not let it stand, a name that is no
 * identifier, code nested deeper than a parse reads), throws an Error with the code "InvalidArg"
 * whose message names the node at fault and why.
 *
 * @param header at least the first 36 bytes of a flat AST buffer
 * @param spans {@link FlatAst.spans}, and likewise `kinds`, `payloads` and `extra`
 * @param text the parsed source followed by {@link FlatAst.store}
 * @param options from {@link Wire.encodeCodegenOptions}, an integer from 0 to 4294967295
 */
export function generateSync(
  header: Buffer,
  spans: ArrayBufferView,
  kinds: ArrayBufferView,
  payloads: ArrayBufferView,
  extra: ArrayBufferView,
  text: ArrayBufferView,
  options: number,
): string;

export function sourceTypeFromPath(path: string): Exclude<SourceType, 'script'>;
export function langFromPath(path: string): Lang;

export const CommentMode: { All: 'all'; None: 'none' };
export type CommentMode = (typeof CommentMode)[keyof typeof CommentMode];

export const Lang: { Js: 'js'; Ts: 'ts'; Jsx: 'jsx'; Tsx: 'tsx'; Dts: 'dts' };
export type Lang = (typeof Lang)[keyof typeof Lang];

export const SourceType: {
  Module: 'module';
  Script: 'script';
  CommonJs: 'commonjs';
  Unambiguous: 'unambiguous';
};
export type SourceType = (typeof SourceType)[keyof typeof SourceType];

/** The module `zarn/lib/wire`. Its encoders throw on an unknown option or value. */
export interface Wire {
  /** The name of each node kind, by its number. */
  readonly KIND_NAMES: readonly string[];
  encodeParseOptions(options?: ParseOptions): number;
  encodeCodegenOptions(options?: CodegenOptions): number;
  encodeTransformOptions(options?: TransformOptions): Buffer;
  /** `source` is the text that was parsed; the buffer does not hold it. */
  decodeAst(buffer: Buffer, source: Buffer | string): FlatAst;
  decodeDiagnostics(buffer: Buffer, offset: number, count: number): Diagnostic[];
  /**
   * A code and map that are together a megabyte or more, but each less, share the memory of one
   * string, which stays while either of them is kept.
   */
  decodeTransformResult(result: string | Buffer): TransformResult;
}

export interface ParseOptions {
  /** By default from a transform's `filename`, else "module". */
  sourceType?: SourceType;
  /** By default from a transform's `filename`, else "js". */
  lang?: Lang;
  /** Keep parentheses as nodes. True by default. */
  preserveParens?: boolean;
  /** Whether comments are collected. By default a transform's `commentMode`, else "all". */
  commentMode?: CommentMode;
  /** Run the semantic checks, whose errors follow the parser's. False by default. */
  semantic?: boolean;
}

/** All false by default. */
export interface CodegenOptions {
  asciiOnly?: boolean;
  minify?: boolean;
  /** Keep "</script" out of the code. */
  escapeScript?: boolean;
}

export interface TransformOptions {
  filename?: string;
  sourceMap?: boolean;
  /**
   * Whether comments are printed, "all" by default; also the parse's comment mode where
   * `parse.commentMode` is not given.
   */
  commentMode?: CommentMode;
  parse?: ParseOptions;
  codegen?: CodegenOptions;
}

/** Offsets in UTF-16 units, as `String#slice` takes them. */
export interface Span {
  start: number;
  end: number;
}

export interface Diagnostic extends Span {
  /** 0 is an error. */
  severity: number;
  message: string;
  help: string | undefined;
  labels: (Span & { text: string })[];
}

export interface TransformResult {
  /** Empty when there are errors. */
  code: string;
  /** The source map as JSON. */
  map: string | undefined;
  diagnostics: Diagnostic[];
}

export type NodeId = number;

export interface FlatNode extends Span {
  kind: string;
  /**
   * Named as in lib/node-layouts.js. A child is a NodeId or null, a list an array of those, and an
   * operator or other enumeration its text.
   */
  fields: Record<string, NodeId | (NodeId | null)[] | string | number | boolean | null>;
}

export interface Comment extends Span {
  byteStart: number;
  byteEnd: number;
  /** With its delimiters. */
  text: string;
}

/** A view of a flat AST buffer. It may hold nodes that nothing refers to: walk from the root. */
export interface FlatAst {
  header: {
    nodeCount: number;
    extraWords: number;
    storeBytes: number;
    sourceBytes: number;
    commentCount: number;
    diagnosticCount: number;
    root: NodeId;
    sourceType: Exclude<SourceType, 'unambiguous'>;
    lang: Lang;
    /** How many bytes at the start of the source are ASCII. */
    asciiPrefix: number;
  };
  /** The start and end of each node. */
  spans: Uint32Array;
  kinds: Buffer;
  /** 16 bytes for each node. */
  payloads: Buffer;
  extra: Uint32Array;
  /** Decoded texts, as WTF-8. */
  store: Buffer;
  diagnostics: Diagnostic[];
  readonly root: NodeId;
  kindName(id: NodeId): string;
  node(id: NodeId): FlatNode;
  /** The text between two byte offsets into the source followed by the store. */
  text(start: number, end: number): string;
  comments(): Comment[];
}
