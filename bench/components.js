// Writes a source of React components for the JSX and TSX roads of the benchmark. No package on
// disk holds JSX of that size, so the source is made here, the same on every run: a fixed seed
// picks among the shapes that component code is made of (hooks, handlers, lists with keys,
// conditional rendering, fragments, spread and namespaced attributes, text with entities) and,
// for TSX, the types that go with them (props interfaces, unions, generic components, type
// arguments on hooks and elements, `as`, `satisfies` and non-null assertions).
'use strict';

/** A small seeded generator, so that every run writes the same source. */
function random(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 2 ** 32;
  };
}

const WORDS = [
  'item', 'user', 'order', 'price', 'title', 'label', 'value', 'count', 'status', 'filter', 'page',
  'query', 'total', 'author', 'comment', 'message', 'avatar', 'theme', 'color', 'size', 'date',
  'tag', 'link', 'image', 'note', 'task', 'group', 'score', 'level', 'option', 'field', 'entry',
];
const TAGS = [
  'div', 'section', 'article', 'aside', 'header', 'footer', 'nav', 'main', 'ul', 'li', 'p', 'span',
];
const TEXTS = [
  'Nothing to show yet.', 'Loading &hellip;', 'Save changes', 'Are you sure?', 'Read more',
  'Terms &amp; conditions', 'Back to the list', 'No results for this filter', 'Next&nbsp;page',
  "Don't ask again", 'Sign in to continue', '&copy; The authors',
];

/** The pieces that the source is drawn from, each a function of the generator's state. */
class Writer {
  constructor(seed, typed) {
    this.next = random(seed);
    this.typed = typed;
    this.serial = 0;
  }

  pick(list) {
    return list[Math.floor(this.next() * list.length)];
  }

  chance(probability) {
    return this.next() < probability;
  }

  word() {
    return this.pick(WORDS);
  }

  capital(word) {
    return word[0].toUpperCase() + word.slice(1);
  }

  /** A type for a prop, in TSX. */
  type(depth = 0) {
    const roll = this.next();
    if (depth > 1 || roll < 0.3) return this.pick(['string', 'number', 'boolean', 'ReactNode', 'Date']);
    if (roll < 0.45) return `'${this.word()}' | '${this.word()}' | '${this.word()}'`;
    if (roll < 0.6) {
      const element = this.type(depth + 1);
      return /^readonly|[|>]/.test(element) ? `readonly (${element})[]` : `readonly ${element}[]`;
    }
    if (roll < 0.7) return `Record<string, ${this.type(depth + 1)}>`;
    if (roll < 0.8) return `(${this.word()}: ${this.type(depth + 1)}) => void`;
    if (roll < 0.9) return `{ id: number; ${this.word()}?: ${this.type(depth + 1)} }`;
    return `Array<${this.type(depth + 1)}> | null`;
  }

  /** The attributes of an element, written inline or one a line. */
  attributes(names, indent) {
    const list = [];
    const count = Math.floor(this.next() * 4);
    for (let i = 0; i < count; i++) {
      const roll = this.next();
      const name = this.word();
      if (roll < 0.25) list.push(`className="${name}-${this.word()}"`);
      else if (roll < 0.4) list.push(`data-${name}={${this.pick(names)}}`);
      else if (roll < 0.5) list.push(`aria-label='${this.capital(name)} "${this.word()}"'`);
      else if (roll < 0.6) list.push(`className={\`${name} \${${this.pick(names)} ? '${name}--on' : ''}\`}`);
      else if (roll < 0.7) {
        const setter = `set${this.capital(this.pick(names))}`;
        list.push(`on${this.capital(name)}={() => ${setter}(${this.chance(0.5) ? 'null' : '0'})}`);
      } else if (roll < 0.78) list.push(`{...${this.pick(names)}}`);
      else if (roll < 0.85) list.push('hidden');
      else if (roll < 0.92) {
        list.push(`style={{ width: ${Math.floor(this.next() * 400)}, color: '${this.word()}' }}`);
      } else list.push(`xlink:href="#${name}"`);
    }
    if (list.join(' ').length <= 60) return list.length ? ' ' + list.join(' ') : '';
    return '\n' + list.map((text) => `${indent}  ${text}`).join('\n') + `\n${indent}`;
  }

  /** An element with its children, down to `depth` levels. */
  element(names, depth, indent) {
    const roll = this.next();
    if (depth <= 0 || roll < 0.2) {
      if (roll < 0.1) return `${indent}${this.pick(TEXTS)}`;
      return `${indent}{${this.pick(names)}${this.chance(0.3) ? `.${this.word()}` : ''}}`;
    }
    if (roll < 0.3) {
      const name = this.pick(names);
      const then = this.tagged(names, depth - 1, indent + '  ');
      const otherwise = this.chance(0.5) ? 'null' : `<em>${this.pick(TEXTS)}</em>`;
      return `${indent}{${name} ? (\n${then}\n${indent}) : ${otherwise}}`;
    }
    if (roll < 0.4) {
      const item = this.word();
      const list = this.pick(names);
      const typed = this.typed && this.chance(0.4);
      const open = typed ? `(${item}: ${this.capital(item)}, index: number)` : `(${item}, index)`;
      const child = `<li key={${item}.id ?? index}>{${item}.${this.word()}}</li>`;
      return `${indent}{${list}.map(${open} => (\n${indent}  ${child}\n${indent}))}`;
    }
    if (roll < 0.45) {
      const icon = `<Icons.${this.capital(this.word())} size={${8 << Math.floor(this.next() * 3)}} />`;
      return `${indent}{${this.pick(names)} && ${icon}}`;
    }
    if (roll < 0.5) return `${indent}<img src={${this.pick(names)}} alt="" />`;
    return this.tagged(names, depth, indent, roll < 0.55);
  }

  /** An element or (with `fragment`) a fragment, with its children. */
  tagged(names, depth, indent, fragment = false) {
    const tag = fragment ? '' : this.chance(0.2) ? `${this.capital(this.word())}Panel` : this.pick(TAGS);
    const children = [];
    const count = 1 + Math.floor(this.next() * 3);
    for (let i = 0; i < count; i++) children.push(this.element(names, depth - 1, indent + '  '));
    const open = fragment ? '<>' : `<${tag}${this.attributes(names, indent)}>`;
    return `${indent}${open}\n${children.join('\n')}\n${indent}</${tag}>`;
  }

  /** A props type, and the parameter that takes the props. */
  props(name, fields) {
    if (!this.typed) return { declaration: '', parameter: `{ ${fields.join(', ')} }` };
    const members = fields.map((field) => `  ${field}${this.chance(0.3) ? '?' : ''}: ${this.type()};`);
    const body = members.join('\n');
    let declaration = `type ${name}Props = {\n${body}\n};\n\n`;
    if (this.chance(0.5)) {
      const heritage = this.chance(0.3) ? ' extends React.HTMLAttributes<HTMLElement>' : '';
      declaration = `export interface ${name}Props${heritage} {\n${body}\n}\n\n`;
    }
    return { declaration, parameter: `{ ${fields.join(', ')} }: ${name}Props` };
  }

  /** The hooks at the top of a component. */
  hooks(names) {
    const lines = [];
    const count = 1 + Math.floor(this.next() * 3);
    for (let i = 0; i < count; i++) {
      const name = `${this.word()}${++this.serial}`;
      const setter = `set${this.capital(name)}`;
      const roll = this.next();
      if (roll < 0.5) {
        const argument = this.typed && this.chance(0.6) ? `<${this.type(1)}>` : '';
        const initial = this.pick(['null', '0', "''", '[]', 'false']);
        lines.push(`  const [${name}, ${setter}] = useState${argument}(${initial});`);
      } else if (roll < 0.75) {
        const other = `${this.pick(names)}${this.typed && this.chance(0.3) ? '!' : ''}`;
        const value = `${other}.${this.word()} ?? ${this.pick(names)}`;
        lines.push(`  const ${name} = useMemo(() => ${value}, [${other.replace('!', '')}]);`);
        const parameter = this.typed ? 'value: unknown' : 'value';
        lines.push(`  const ${setter} = useCallback((${parameter}) => console.log(value), []);`);
      } else {
        const cast = this.typed ? ` as HTML${this.pick(['Input', 'Div', 'Button'])}Element` : '';
        lines.push(`  const ${name} = useRef${this.typed ? '<HTMLElement>' : ''}(null);`);
        const call = `if (target) ${this.pick(names)}?.(target.value);`;
        lines.push(`  const ${setter} = (event) => {\n    const target = event.target${cast};\n    ${call}\n  };`);
      }
      const title = `\`${this.capital(this.word())}: \${${name}}\``;
      lines.push(`  useEffect(() => {\n    if (${name}) document.title = ${title};\n  }, [${name}]);`);
      names.push(name);
    }
    return lines.join('\n');
  }

  component() {
    const name = `${this.capital(this.word())}${this.capital(this.word())}${++this.serial}`;
    const count = 2 + Math.floor(this.next() * 4);
    const fields = [...new Set(Array.from({ length: count }, () => this.word()))];
    const { declaration, parameter } = this.props(name, fields);
    const names = [...fields];
    const hooks = this.hooks(names);
    const body = this.tagged(names, 4, '    ', this.chance(0.1));
    const block = `{\n${hooks}\n  return (\n${body}\n  );\n}`;
    if (this.typed && this.chance(0.2)) {
      return `${declaration}export const ${name} = <T,>(${parameter} & { extra?: T }) => ${block};\n`;
    }
    return `${declaration}export function ${name}(${parameter})${this.typed ? ': JSX.Element' : ''} ${block}\n`;
  }
}

/** About `bytes` bytes of components, JSX or (with `typed`) TSX. */
function components({ typed, bytes, seed = 26 }) {
  const writer = new Writer(seed, typed);
  const header = typed
    ? "import React, { type ReactNode, useCallback, useEffect, useMemo, useRef, useState } from 'react';\n"
    : "import React, { useCallback, useEffect, useMemo, useRef, useState } from 'react';\n";
  const parts = [header, "import * as Icons from './icons';\n\n"];
  for (let size = 0; size < bytes; ) {
    const part = writer.component() + '\n';
    parts.push(part);
    size += part.length;
  }
  return parts.join('');
}

module.exports = { components };
