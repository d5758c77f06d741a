import { describe, expect, it } from 'vitest';
import { ACTION_TYPES, type Action, type ActionOf } from '../action';

// Messages the page sends, in the shapes the back end decodes. The type
// checker (npm run build) holds them against the generated type.
const sent = [
  { type: 'select', repo: 'owner/name' },
  { type: 'set_list_options', show_nuked: false, sort: 0, tier: 0 },
  { type: 'set_spec', ram_gb: null, vram_gb: 8 },
  { type: 'start_bulk', kind: 'update', repos: ['a', 'b'] },
  { type: 'confirm_preset', repo: 'r', index: null },
  { type: 'start_with_save', repo: 'r', choice: { kind: 'copy', path: 'saves/a' } },
  { type: 'start_with_save', repo: 'r', choice: { kind: 'fresh' } },
  { type: 'set_controller_key', control: 'a', key: null },
  { type: 'harness_results', repo: 'r', last: 5 },
  { type: 'runtime_deps' },
  { type: 'set_developer', verbose_builds: true },
  { type: 'set_agent_runner', agent: 'claude' },
  { type: 'set_mac_runner', runner: { kind: 'wine', bottle: '', wine: '/w', prefix: '/p', metalfx: false, streamline_dir: '' } },
  { type: 'add_download', link: 'https://example.org/d', file: 'k', name: 'n' },
  { type: 'set_settings', patch: { proxy_url: '' } satisfies ActionOf<'set_settings'>['patch'] },
  {
    type: 'set_default_graphics',
    graphics: { series_s: true, render_scale: 0.5, fix_8gb: false, bright_shadows: false, fullscreen: true, output: 'Default', memory: 'Light' },
  },
  { type: 'set_project_graphics', repo: 'r', graphics: null },
  { type: 'addon_set', repo: 'r', id: 'i', on: false, confirmed: false },
  { type: 'apply_preset', repo: 'r', name: null },
  { type: 'open', what: 'logs' },
  { type: 'mod_catalog', refresh: false },
  { type: 'set_language', language: null },
  { type: 'set_system_languages', languages: ['en-US', 'de'] },
  { type: 'accept_notice' },
] satisfies Action[];

// Messages the back end refuses do not type-check.
const _refused: Action[] = [
  // @ts-expect-error `repo` is required
  { type: 'report' },
  // @ts-expect-error a size is a number
  { type: 'set_gpu_filter', value: '1' },
  // @ts-expect-error bulk kinds are lower case
  { type: 'start_bulk', kind: 'Warm', repos: [] },
  // @ts-expect-error a copy names the save to copy
  { type: 'start_with_save', repo: 'r', choice: { kind: 'copy' } },
  // @ts-expect-error the first five graphics members are required
  { type: 'set_default_graphics', graphics: { series_s: true, render_scale: 1 } },
  // @ts-expect-error `refresh` defaults to false but is never null
  { type: 'mod_catalog', refresh: null },
  // @ts-expect-error wire names are snake case
  { type: 'Select' },
];

describe('Action', () => {
  it('lists every wire name once, beginning and ending where the back end does', () => {
    expect(new Set(ACTION_TYPES).size).toBe(ACTION_TYPES.length);
    expect(ACTION_TYPES[0]).toBe('select');
    expect(ACTION_TYPES.at(-1)).toBe('check_save_export');
  });

  it('lists the type of every message the page sends', () => {
    for (const action of sent) expect(ACTION_TYPES).toContain(action.type);
  });
});
