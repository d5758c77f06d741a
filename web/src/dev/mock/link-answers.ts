import type { LinkProbe, ProbedFile, UpdateNotes } from '@/lib/types/view';
import { fail, type MockRuntime } from './runtime';

// The answers of the two page commands the import dialog and the changes card ask.
const CODE_HOST = 'https://github.com';
const EXAMPLE_HOST = 'downloads.example.com';

function probedFile(name: string, size: number | null, clues: ProbedFile['clues'], extra = false, key: string | null = null): ProbedFile {
  return {
    key,
    name,
    url: `https://${EXAMPLE_HOST}/files/${encodeURIComponent(name)}`,
    size,
    sha256: null,
    format: 'zip',
    version: '1.2.0',
    extra,
    clues,
    leans: clues[0]?.vendor ?? null,
  };
}

function offer(link: string, files: ProbedFile[], chosen: number | null, decision: LinkProbe['decision'], vendor: LinkProbe['vendor'] = 'nvidia'): LinkProbe {
  return { kind: 'download', name: 'Example download', version: '1.2.0', host: EXAMPLE_HOST, link, files, chosen, decision, vendor };
}

const NOT_WEB = 'Only http and https links can be downloaded.';
const PRIVATE = 'That link points to this PC or a private network, which the launcher does not download from.';

// Private and local addresses: loopback, "this network", RFC 1918, link-local, and IPv6 loopback.
const PRIVATE_V4 = [/^127\./, /^0\./, /^10\./, /^192\.168\./, /^172\.(1[6-9]|2\d|3[01])\./, /^169\.254\./];

function isLocalHost(host: string): boolean {
  const name = host.replace(/\.+$/, '').toLowerCase();
  if (name === '[::1]' || PRIVATE_V4.some((pattern) => pattern.test(name))) return true;
  return name === 'localhost' || /\.(localhost|local|internal)$/.test(name) || !name.includes('.');
}

/**
 * The refusals the back end gives before it sends any request, so the page shows the same
 * sentences here: 'git' for a Git remote over ssh or git, a sentence for a refused link.
 */
function linkRefusal(link: string): string | 'git' | null {
  // git's scp-like address and the code host's owner/name reach git alone.
  if (/^[^\s/@:-][^\s/@:]*@[^\s/:-][^\s/:]*:\S+$/.test(link.trim()) || /^[\w.-]+\/[\w.-]+$/.test(link.trim())) return 'git';
  let url: URL;
  try {
    url = new URL(link.trim());
  } catch {
    return NOT_WEB;
  }
  const scheme = url.protocol.replace(/:$/, '');
  if ((scheme === 'ssh' || scheme === 'git') && url.hostname !== '' && !url.hostname.startsWith('-') && url.pathname.endsWith('.git'))
    return 'git';
  if (scheme !== 'http' && scheme !== 'https') return NOT_WEB;
  if (url.username !== '' || url.password !== '' || url.hostname === '') return NOT_WEB;
  return isLocalHost(url.hostname) ? PRIVATE : null;
}

export function probeAnswer(rt: MockRuntime, link: string): LinkProbe {
  const forced = rt.state.params.probe;
  if (forced === 'error') return fail('The file needs a login or is not shared publicly (the server answered 403).');
  const refusal = linkRefusal(link);
  if (refusal === 'git') return { kind: 'git' };
  if (refusal) return fail(refusal);
  if (forced === 'git') return { kind: 'git' };
  if (forced === 'single-off-vendor')
    return offer(link, [probedFile('example-amd-source.zip', 31_457_280, [{ vendor: 'amd', kind: 'name', detail: 'amd' }])], 0, 'only');
  if (forced === 'unsure')
    return offer(link, [probedFile('example-a.zip', 20_971_520, []), probedFile('example-b.zip', 22_020_096, [])], null, 'unsure');
  if (forced === 'manifest' || link.endsWith('.json'))
    return offer(
      link,
      [
        probedFile('example-nvidia.zip', 41_943_040, [
          { vendor: 'nvidia', kind: 'name', detail: 'nvidia' },
          { vendor: 'nvidia', kind: 'key', detail: 'nvidia' },
        ], false, 'nvidia'),
        probedFile('example-amd.zip', 40_894_464, [{ vendor: 'amd', kind: 'dll', detail: 'amd_fidelityfx.dll' }], false, 'amd'),
        probedFile('example-launcher.zip', 2_097_152, [], true, 'launcher'),
      ],
      0,
      'matched',
    );
  if (link.endsWith('.zip')) return offer(link, [probedFile(link.split('/').pop() ?? 'download.zip', 52_428_800, [])], 0, 'only');
  return { kind: 'git' };
}

const commitTitles = [
  'Merge pull request #41 from example/shadows',
  'Fix the shadow bias on 8 GB cards',
  'Add a photo mode toggle',
  'Merge branch main into release',
  'Update the example README',
  'Speed up the first shader warm-up',
  'Fix a crash when the save folder is missing',
  'Tidy the settings menu',
  'Bump the example runtime to 0.2',
  'Show the frame rate in the corner',
];

/** The notes between two builds; by default two made-up short commits. */
export function updateNotes(repo: string, base = '0badc0f', head = 'f00dfee'): UpdateNotes {
  return {
    base,
    head,
    url: `${CODE_HOST}/${repo}/compare/${base}...${head}`,
    total: 10,
    files: 29,
    partial: false,
    category: 'other',
    commits: commitTitles.map((title, index) => ({
      sha: `${(index + 1).toString(16).padStart(2, '0')}c0ffee${'9'.repeat(32)}`,
      title,
      parent_count: title.startsWith('Merge') ? 2 : 1,
    })),
  };
}
