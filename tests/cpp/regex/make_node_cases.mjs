// Writes node_cases.txt beside this file: generated patterns with flags, each with whether the
// RegExp of the running Node.js accepts it. The regex tests read the list and expect the validator
// to agree. Run it again only with the Node.js it was made with (20.20.2, Unicode 17), and look at
// every change of the list before committing it.
//
// Left out, as the validator is right to differ there:
// - modifier groups such as (?i:a) and one name on groups in different alternatives, which are
//   newer than Node.js 20;
// - \p{WSpace}, which the validator refuses as ECMAScript lists only "space" for White_Space, and
//   sc=Hrkt and scx=Hrkt, which it accepts by the Script values of Unicode 17.
// The generator makes none of them, and the list is checked for them. Nor does it make the two
// forms where Node.js 20 strays from ECMAScript: it caps quantifier bounds at 2147483647, so that
// a{2147483648,2147483647} passes there, and it ends a group name at an escaped '>', as in
// (?<a\u{3E}.).

import assert from 'node:assert';
import { writeFileSync } from 'node:fs';

const SEED = 20260129;
const COUNT = 20000;

// Mulberry32: small, and the same on every machine.
let state = SEED;
function random() {
  state = (state + 0x6d2b79f5) | 0;
  let t = Math.imul(state ^ (state >>> 15), 1 | state);
  t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
  return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
}
const pick = (items) => items[Math.floor(random() * items.length)];
const chance = (p) => random() < p;

// Split by code points.
const characters = [...'abzA019_$ é€😀😁-,=!&~#@`:<>'];
const escapes = [
  '\\d', '\\D', '\\s', '\\W', '\\b', '\\B', '\\f', '\\n', '\\t', '\\v', '\\cA', '\\cz', '\\c',
  '\\c1', '\\c_', '\\c*', '\\0', '\\00', '\\01', '\\07', '\\377', '\\400', '\\8', '\\9', '\\1',
  '\\2', '\\10', '\\x41', '\\x4', '\\x4g', '\\u0041', '\\u004', '\\u{41}', '\\u{10FFFF}',
  '\\u{110000}', '\\u{}', '\\u{0000000041}', '\\uD83D', '\\uDE00', '\\uD83D\\uDE00',
  '\\uD83D\\u0041', '\\u{1F600}', '\\a',
  '\\-', '\\/', '\\$', '\\.', '\\*', '\\(', '\\)', '\\[', '\\]', '\\{', '\\}', '\\|', '\\^', '\\k',
  '\\k<a>', '\\k<b>', '\\k<ab>', '\\k<', '\\k<a', '\\q{a}', '\\q{ab|c}', '\\q{}', '\\q{a|}', '\\q',
  '\\&', '\\!', '\\#', '\\%', '\\,', '\\:', '\\;', '\\<', '\\=', '\\>', '\\@', '\\`', '\\~', '\\é',
  '\\😀', '\\_', '\\\\',
];
const properties = [
  'L', 'Lu', 'Ll', 'ascii', 'ASCII', 'Any', 'Assigned', 'gc=L', 'gc=Lu', 'General_Category=Letter',
  'gc=Latin', 'sc=Latin', 'sc=Latn', 'Script=Greek', 'scx=Grek', 'Script_Extensions=Latin', 'sc=L',
  'sc=Zzzz', 'sc=Beria_Erfe', 'sc=Tols', 'Script', 'L=Letter', 'gc=', '', 'digit', 'punct', 'cntrl',
  'space', 'Digit', 'Alpha', 'ID_Start', 'IDS', 'XIDC', 'Emoji', 'Extended_Pictographic', 'RI',
  'RGI_Emoji', 'Basic_Emoji', 'Emoji_Keycap_Sequence', 'RGI_Emoji_ZWJ_Sequence', 'Emoji_Test',
  'ID_Compat_Math_Start', 'InCB', 'Lowercase_Letter', 'lowercase_letter', 'Nd', 'N', 'Zs', 'LC',
  'sc=Unknown', 'Script=Hira',
];
const property = () => `\\${pick(['p', 'p', 'P'])}{${pick(properties)}}`;
const names = [
  'a', 'b', 'ab', '$', '_x', 'é', '\\u0061', '$\\u0061', '\\u{62}', 'a1', '1a', '\\ud835\\udcd1',
  '\\u{1d4d1}', '\\ud835', '',
];
const quantifiers = [
  '*', '+', '?', '*?', '+?', '??', '{1}', '{1,}', '{1,2}', '{2,1}', '{0001,2}', '{3,00002}', '{,2}',
  '{', '{1', '{1,', '{a}', '}', '{99999999999999999999,999999999999999999999}', '**',
];

function classAtom() {
  if (chance(0.3)) return pick(escapes);
  if (chance(0.1)) return property();
  return pick(characters);
}

function classBody(depth, setMode) {
  const parts = [];
  for (let n = Math.floor(random() * 4); n > 0; --n) {
    const r = random();
    if (setMode && depth < 3 && r < 0.15) parts.push(characterClass(depth + 1, setMode));
    else if (r < 0.35) parts.push(`${classAtom()}-${classAtom()}`);
    else parts.push(classAtom());
    if (setMode && chance(0.25)) parts.push(pick(['&&', '--', '&&&', '-']));
  }
  return parts.join('');
}

function characterClass(depth, setMode) {
  return `[${chance(0.25) ? '^' : ''}${classBody(depth, setMode)}]`;
}

// Each name is used by at most one group, so that no pattern has duplicate names.
function group(depth, setMode, used) {
  const r = random();
  let head;
  if (r < 0.25) head = '(';
  else if (r < 0.45) head = '(?:';
  else if (r < 0.7) {
    const available = names.filter((name) => !used.has(decode(name)));
    if (available.length === 0) head = '(';
    else {
      const name = pick(available);
      used.add(decode(name));
      head = `(?<${name}>`;
    }
  } else head = pick(['(?=', '(?!', '(?<=', '(?<!']);
  return `${head}${disjunction(depth + 1, setMode, used)}${chance(0.95) ? ')' : ''}`;
}

function term(depth, setMode, used) {
  const r = random();
  let text;
  if (r < 0.3) text = pick(characters);
  else if (r < 0.5) text = pick(escapes);
  else if (r < 0.58) text = property();
  else if (r < 0.7) text = characterClass(0, setMode);
  else if (r < 0.8 && depth < 4) text = group(depth, setMode, used);
  else if (r < 0.86) text = pick(['^', '$', '.', '\\b']);
  else text = pick([']', '{', '}', '{1}', ')', '(', '[', '*', '?', '|']);
  if (chance(0.25)) text += pick(quantifiers);
  return text;
}

function disjunction(depth, setMode, used) {
  const alternatives = [];
  for (let n = 1 + (chance(0.3) ? Math.floor(random() * 3) : 0); n > 0; --n) {
    let alternative = '';
    for (let m = Math.floor(random() * 4); m > 0; --m) alternative += term(depth, setMode, used);
    alternatives.push(alternative);
  }
  return alternatives.join('|');
}

// A group name's value, so that '\u0061' and 'a' count as one name.
function decode(name) {
  return name
    .replace(/\\u\{([0-9a-fA-F]+)\}/g, (_, hex) => String.fromCodePoint(parseInt(hex, 16)))
    .replace(/\\u([0-9a-fA-F]{4})/g, (_, hex) => String.fromCharCode(parseInt(hex, 16)));
}

// Flags are tested on their own; a few bad ones here check that they fail whatever the pattern.
const flagSets = ['', 'u', 'v', 'gimsy', 'dgu', 'iv'];
const badFlagSets = ['uv', 'gg', 'x', 'G'];

const seen = new Set();
const lines = [];
for (let made = 0; lines.length < COUNT && made < COUNT * 10; ++made) {
  const flags = chance(0.03) ? pick(badFlagSets) : pick(flagSets);
  const pattern = disjunction(0, flags.includes('v'), new Set());
  const key = `${flags}\t${pattern}`;
  if (seen.has(key) || /\(\?[imsx-]/.test(pattern)) continue;
  seen.add(key);
  let valid = true;
  try {
    new RegExp(pattern, flags);
  } catch {
    valid = false;
  }
  assert(!/WSpace|Hrkt/.test(pattern), `${pattern} is left out of the list`);
  lines.push(`${valid ? 'valid' : 'invalid'}\t${flags}\t${pattern}`);
}

writeFileSync(new URL('node_cases.txt', import.meta.url), `${lines.join('\n')}\n`);
const validCount = lines.filter((line) => line.startsWith('valid')).length;
console.log(`${lines.length} cases, ${validCount} valid, by Node.js ${process.version}`);
