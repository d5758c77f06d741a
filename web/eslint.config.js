// The page's lint: the one-way layers of src (the app composes the features, a feature imports
// no other, lib and components sit below both), TypeScript's recommended rules and React's rules
// of hooks. None of the rules reads types, so the lint costs no second type check.
import { readdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'eslint/config';
import importX, { createNodeResolver } from 'eslint-plugin-import-x';
import reactHooks from 'eslint-plugin-react-hooks';
import tseslint from 'typescript-eslint';

const web = fileURLToPath(new URL('.', import.meta.url));

/** The folders directly inside one of the page's folders. */
const folders = (dir) =>
  readdirSync(new URL(dir, import.meta.url), { withFileTypes: true })
    .filter((entry) => entry.isDirectory())
    .map((entry) => `${dir}${entry.name}`);

// Only the entry (main.tsx) imports the app; everything else in src is below it, and everything
// but the features is below the features as well.
const belowApp = folders('./src/').filter((dir) => dir !== './src/app');
const belowFeatures = belowApp.filter((dir) => dir !== './src/features');

const layers = [
  ...folders('./src/features/').map((feature) => ({
    target: feature,
    from: './src/features',
    except: [feature.replace('./src/features/', './')],
    message: 'A feature imports no other feature: move what both use down to lib/ or components/.',
  })),
  { target: belowFeatures, from: './src/features', message: 'Shared code never imports a feature.' },
  { target: belowApp, from: './src/app', message: 'The app composes the features; nothing below it imports it.' },
  {
    // The bridge loads the browser mock on first use, so the mock seeing more of it would close a circle.
    target: './src/dev',
    from: './src/lib/bridge',
    except: ['./backend-types.ts'],
    message: 'The browser mock implements the bridge\'s types and imports nothing else of the bridge.',
  },
];

// Of React's hooks rules, those as written: the others run the React Compiler over every component,
// which took more than half of the lint's CPU time, for a page the compiler does not build.
const hooksAsWritten = new Set(['react-hooks/rules-of-hooks', 'react-hooks/exhaustive-deps']);
const compilerRules = Object.keys(reactHooks.configs.flat.recommended.rules).filter((rule) => !hooksAsWritten.has(rule));

export default defineConfig(
  { ignores: ['dist/', 'node_modules/'] },
  tseslint.configs.recommended,
  reactHooks.configs.flat.recommended,
  {
    rules: {
      ...Object.fromEntries(compilerRules.map((rule) => [rule, 'off'])),
      // A leading underscore names a value left unused on purpose: a loop's count, a parameter that types a mock.
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_', ignoreRestSiblings: true }],
    },
  },
  {
    files: ['src/**/*.{ts,tsx}'],
    plugins: { 'import-x': importX },
    settings: {
      'import-x/resolver-next': [createNodeResolver({ extensions: ['.ts', '.tsx', '.js'], alias: { '@': [`${web}src`] } })],
    },
    rules: { 'import-x/no-restricted-paths': ['error', { basePath: web, zones: layers }] },
  },
  {
    // The page animates with `m`, whose engine loads after the first frame (components/ui/
    // motion-features.tsx); a `motion` element carries the whole engine into the first load.
    files: ['src/**/*.{ts,tsx}', 'e2e/**/*.{ts,tsx}'],
    ignores: ['src/test/**'],
    rules: {
      'no-restricted-imports': [
        'error',
        { paths: [{ name: 'motion/react', importNames: ['motion'], message: 'Use `m`: its engine loads after the first frame.' }] },
      ],
    },
  },
);
