// Static check of the page scripts: they are classic scripts sharing one global scope, so a
// misspelt or missing name only shows at run time. This collects every top-level name the page
// defines (in load order from the HTML files) and fails on any name used but defined nowhere, and
// on a top-level name defined twice.
import { readFileSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';
import { Linter } from 'eslint';
import globals from 'globals';

const require = createRequire(import.meta.url);
const espree = require('espree');
const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const dist = join(root, 'dist');

// Names that come from outside our scripts: the PDF library (loaded on demand from vendor/) and the
// desktop host's object.
const EXTERNAL = ['pdfjsLib', 'pdfjsWorker', 'zentrelHost'];

function pageScripts(html) {
  const text = readFileSync(join(dist, html), 'utf8');
  return [...text.matchAll(/<script\b[^>]*\bsrc="([^"]+)"/g)]
    .map((m) => m[1]);
}

function topLevelNames(ast) {
  const names = [];
  for (const node of ast.body) {
    if (node.type === 'FunctionDeclaration' || node.type === 'ClassDeclaration') names.push(node.id.name);
    if (node.type === 'VariableDeclaration') {
      for (const d of node.declarations) if (d.id.type === 'Identifier') names.push(d.id.name);
    }
  }
  return names;
}

const PARSE = { ecmaVersion: 2023, sourceType: 'script' };
let failures = 0;
const report = (msg) => { failures++; console.error(msg); };

for (const html of ['index.html', 'help.html']) {
  let files;
  try { files = pageScripts(html); } catch { continue; }
  const defined = new Map();
  const sources = [];
  for (const src of files) {
    const path = join(dist, src);
    const code = readFileSync(path, 'utf8');
    let ast;
    try { ast = espree.parse(code, { ...PARSE, loc: true }); } catch (e) {
      report(`${src}:${e.lineNumber}: ${e.message}`);
      continue;
    }
    for (const name of topLevelNames(ast)) {
      if (defined.has(name)) report(`${src}: '${name}' is already defined in ${defined.get(name)}`);
      else defined.set(name, src);
    }
    sources.push({ src, code });
  }
  const shared = Object.fromEntries([...defined.keys(), ...EXTERNAL].map((n) => [n, 'writable']));
  const linter = new Linter();
  for (const { src, code } of sources) {
    const messages = linter.verify(code, {
      languageOptions: { ...PARSE, globals: { ...globals.browser, ...shared } },
      rules: { 'no-undef': 'error', 'no-unreachable': 'error', 'no-dupe-keys': 'error', 'no-self-assign': 'error' },
    }, { filename: src });
    for (const m of messages) report(`${src}:${m.line}:${m.column}: ${m.message}`);
  }
  console.log(`check-page: ${html}: ${sources.length} scripts, ${defined.size} top-level names`);
}
if (failures) {
  console.error(`check-page: ${failures} problem(s)`);
  process.exit(1);
}
