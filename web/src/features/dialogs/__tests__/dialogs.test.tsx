import { act as settle, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { scenarioSnapshot } from '@/dev/mock/__tests__/fixtures';
import { setLocale } from '@/i18n';
import { act as bridgeAct, pickSavePath, probeLink } from '@/lib/bridge';
import { toast } from '@/lib/toast';
import { useStore } from '@/lib/store';
import type { Action } from '@/lib/types/action';
import type { LinkProbe, View } from '@/lib/types/view';
import { DialogHost, openDialog } from '..';

vi.mock('@/lib/toast', () => {
  const plain = vi.fn();
  return { toast: Object.assign(plain, { success: vi.fn(), error: vi.fn() }) };
});

vi.mock('@/lib/bridge', async (original) => ({
  ...(await original<typeof import('@/lib/bridge')>()),
  act: vi.fn(),
  probeLink: vi.fn(),
  pickFolder: vi.fn(async () => '/games/example'),
  pickSavePath: vi.fn(async () => '/home/player/Boss.zip'),
}));

/** What the dialogs sent through `run`, and the answers `run` gives back (undefined = failed). */
let sent: Action[] = [];
let answers: Partial<Record<Action['type'], unknown>> = {};
const failing = new Set<Action['type']>();

function start(snap: View, dialog: Parameters<typeof openDialog>[0] | null = null) {
  useStore.setState({
    snap,
    dialog,
    screenshot: false,
    // The real refresh would replace the test's snapshot with the mock back end's.
    scheduleRefresh: () => {},
    run: (async (action: Action) => {
      sent.push(action);
      if (failing.has(action.type)) return undefined;
      return action.type in answers ? answers[action.type] : null;
    }) as never,
  });
  return render(<DialogHost />);
}

const types = () => sent.map((action) => action.type);
const fresh = () => scenarioSnapshot('state=fresh&notice=1');

beforeEach(() => {
  sent = [];
  answers = {};
  failing.clear();
  vi.mocked(bridgeAct).mockReset();
  vi.mocked(probeLink).mockReset();
  vi.mocked(pickSavePath).mockClear();
});
afterEach(() => setLocale('en'));

describe('the legal notice', () => {
  it('blocks until accepted: no close button, Escape and outside clicks leave it open', async () => {
    const user = userEvent.setup();
    start({ ...fresh(), notice_accepted: false });
    const notice = await screen.findByRole('dialog', { name: 'Before you start' });
    expect(within(notice).queryByRole('button', { name: 'Close' })).toBeNull();
    await user.keyboard('{Escape}');
    fireEvent.pointerDown(document.querySelector('[data-dialog-overlay]') as Element);
    expect(screen.getByRole('dialog', { name: 'Before you start' })).toBeInTheDocument();
    await user.click(within(notice).getByRole('button', { name: 'I understand and agree' }));
    expect(types()).toEqual(['accept_notice']);
  });

  it('holds eight points, the warranty one "as is" in straight quotes and the licence one naming the GPL', async () => {
    start({ ...fresh(), notice_accepted: false });
    const body = await screen.findByTestId('legal-notice-body');
    const points = within(body).getAllByRole('listitem');
    expect(points).toHaveLength(8);
    expect(points[3]).toHaveTextContent(/^4No warranty\. .*"as is"/);
    expect(points[5]).toHaveTextContent(/^6Licence\. .*GPL-3\.0-or-later/);
    for (const point of points) expect(point.querySelector('b')?.textContent).toMatch(/\.$/);
  });

  it('opened again once accepted, closes on Escape and clears the request', async () => {
    const user = userEvent.setup();
    start(fresh(), { kind: 'notice' });
    await screen.findByRole('dialog', { name: 'Before you start' });
    await user.keyboard('{Escape}');
    expect(useStore.getState().dialog).toBeNull();
  });

  it('shows the translation note in every language but English', async () => {
    start({ ...fresh(), notice_accepted: false });
    await screen.findByRole('dialog');
    expect(screen.queryByText(/This translation is for convenience only/)).toBeNull();
    settle(() => setLocale('de'));
    expect(await screen.findByText(/This translation is for convenience only/)).toBeInTheDocument();
  });
});

describe('the setup dialog', () => {
  const repo = (snap: View) => (snap.list.items[0] as { repo: string }).repo;

  it('on Linux names the missing tools and the package manager, and Find starts the search', async () => {
    const user = userEvent.setup();
    const snap = { ...fresh(), brand: { ...fresh().brand, platform: 'linux' } };
    start(snap, { kind: 'setup', repo: repo(snap) });
    expect(await screen.findByText(/Missing C\+\+ build tools\. Kelvoranth sets up Rust with rustup; Git and a C compiler come from the system's package manager\./)).toBeInTheDocument();
    // The tools' button and the footer's are told apart by name: one installs the tools, one the project.
    expect(screen.getByRole('button', { name: 'Install tools' })).toBeInTheDocument();
    expect(screen.getAllByRole('button', { name: 'Install' })).toHaveLength(1);
    await user.click(screen.getByRole('button', { name: 'Find' }));
    expect(types()).toEqual(['find_game_files']);
  });

  it('while the search runs, Find is busy; a find error comes before the missing files', async () => {
    const base = fresh();
    const snap = { ...base, files: { ...base.files, chosen: true, missing: ['a.pak'], searching: true, find_error: 'No game folder was found.' } };
    start(snap, { kind: 'setup', repo: repo(snap) });
    expect(await screen.findByRole('button', { name: 'Find' })).toBeDisabled();
    expect(screen.getByText('No game folder was found.')).toBeInTheDocument();
    expect(screen.queryByText(/Missing a\.pak/)).toBeNull();
  });

  it('while a tools job runs, shows its stage and keeps both install buttons disabled', async () => {
    const base = fresh();
    const snap = { ...base, job: { ...base.job, running: true, repo: null, stage: 'Installing Rust' } };
    start(snap, { kind: 'setup', repo: repo(snap) });
    expect(await screen.findByText('Installing Rust')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Installing' })).toBeDisabled();
    const footer = screen.getAllByRole('button', { name: 'Install' });
    for (const button of footer) expect(button).toBeDisabled();
  });

  it('Browse… (the button the back end’s sentences name) sends the picked folder', async () => {
    const user = userEvent.setup();
    const snap = fresh();
    start(snap, { kind: 'setup', repo: repo(snap) });
    await user.click(await screen.findByRole('button', { name: 'Browse…' }));
    await waitFor(() => expect(sent).toEqual([{ type: 'set_game_dir', path: '/games/example' }]));
  });
});

describe('the trust dialog', () => {
  it('installs only after trust succeeds, and stays open when it fails', async () => {
    const user = userEvent.setup();
    const snap = fresh();
    const { repo } = snap.list.items[0] as { repo: string };
    failing.add('trust_project');
    start(snap, { kind: 'trust', repo });
    const install = await screen.findByRole('button', { name: 'Install' });
    expect(install).toBeDisabled();
    await user.click(screen.getByRole('checkbox'));
    await user.click(install);
    expect(types()).toEqual(['trust_project']);
    expect(useStore.getState().dialog).toEqual({ kind: 'trust', repo });
    failing.clear();
    await user.click(install);
    await waitFor(() => expect(types()).toEqual(['trust_project', 'trust_project', 'install']));
    expect(useStore.getState().dialog).toBeNull();
  });

  it('keeps Install disabled while any job runs, even when ticked', async () => {
    const user = userEvent.setup();
    const base = fresh();
    start({ ...base, job: { ...base.job, running: true, repo: 'other/project' } }, { kind: 'trust', repo: (base.list.items[0] as { repo: string }).repo });
    await user.click(await screen.findByRole('checkbox'));
    expect(screen.getByRole('button', { name: 'Install' })).toBeDisabled();
  });
});

describe('the import dialog', () => {
  const typeLink = async (user: ReturnType<typeof userEvent.setup>, link: string) => {
    const field = await screen.findByRole('textbox', { name: 'Link to import' });
    await waitFor(() => expect(field).toHaveFocus());
    await user.type(field, link);
    return field;
  };

  it('a Git link goes on to the responsibility question, then adds the link as typed', async () => {
    const user = userEvent.setup();
    vi.mocked(probeLink).mockResolvedValue({ kind: 'git' });
    vi.mocked(bridgeAct).mockResolvedValue(null);
    start(fresh(), { kind: 'import' });
    await typeLink(user, ' https://github.com/owner/project{Enter}');
    const question = await screen.findByRole('dialog', { name: 'Before you import this project' });
    await user.click(within(question).getByRole('checkbox'));
    await user.click(within(question).getByRole('button', { name: 'Continue' }));
    await waitFor(() => expect(bridgeAct).toHaveBeenCalledWith({ type: 'add_repo_link', link: ' https://github.com/owner/project' }));
    expect(types()).toEqual(['acknowledge']);
    await waitFor(() => expect(useStore.getState().dialog).toBeNull());
  });

  it.each([
    ['git reached', { kind: 'git' }, undefined],
    [
      'git could not reach',
      { kind: 'git', unreached: 'ssh: connect to host 127.0.0.1 port 2222: Connection refused' },
      { description: 'Git could not reach it yet, so it is not checked: ssh: connect to host 127.0.0.1 port 2222: Connection refused' },
    ],
  ])('a link %s is added; the toast says beside it what the probe found', async (_, reply, data) => {
    const user = userEvent.setup();
    vi.mocked(probeLink).mockResolvedValue(reply as LinkProbe);
    vi.mocked(bridgeAct).mockResolvedValue(null);
    vi.mocked(toast.success).mockClear();
    const base = fresh();
    start({ ...base, settings: { ...base.settings, acknowledged: ['import-repo'] } }, { kind: 'import' });
    await typeLink(user, 'ssh://git@127.0.0.1:2222/srv/world.git{Enter}');
    await waitFor(() => expect(bridgeAct).toHaveBeenCalledWith({ type: 'add_repo_link', link: 'ssh://git@127.0.0.1:2222/srv/world.git' }));
    await waitFor(() => expect(toast.success).toHaveBeenCalledWith('Added to your library', data));
  });

  it('with the import already acknowledged, asks nothing; a refusal shows inline and keeps the dialog', async () => {
    const user = userEvent.setup();
    vi.mocked(probeLink).mockResolvedValue({ kind: 'git' });
    vi.mocked(bridgeAct).mockRejectedValue(new Error('That project is already in your library.'));
    const base = fresh();
    start({ ...base, settings: { ...base.settings, acknowledged: ['import-repo'] } }, { kind: 'import' });
    await typeLink(user, 'https://github.com/owner/project');
    await user.click(screen.getByRole('button', { name: 'Add to library' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('That project is already in your library.');
    expect(screen.queryByRole('dialog', { name: 'Before you import this project' })).toBeNull();
    expect(useStore.getState().dialog).toEqual({ kind: 'import' });
  });

  it('a probe refusal shows its sentence inline; typing clears it', async () => {
    const user = userEvent.setup();
    vi.mocked(probeLink).mockRejectedValue(new Error('Only http and https links can be downloaded.'));
    start(fresh(), { kind: 'import' });
    const field = await typeLink(user, 'ftp://example.com/a.zip{Enter}');
    expect(await screen.findByRole('alert')).toHaveTextContent('Only http and https links can be downloaded.');
    await user.type(field, 'x');
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('a download offer without a choice keeps Download disabled until a file is picked', async () => {
    const user = userEvent.setup();
    const offer: LinkProbe = {
      kind: 'download', name: 'Example', version: null, host: 'downloads.example.com', link: 'https://downloads.example.com/m.json',
      chosen: null, decision: 'unsure', vendor: 'nvidia',
      files: [
        { key: 'a', name: 'a.zip', url: '', size: 500, sha256: null, format: 'zip', version: null, extra: false, clues: [], leans: null },
        { key: null, name: 'b.zip', url: '', size: null, sha256: null, format: 'zip', version: null, extra: false, clues: [{ vendor: 'amd', kind: 'dll', detail: 'x.dll' }], leans: 'amd' },
      ],
    };
    vi.mocked(probeLink).mockResolvedValue(offer);
    vi.mocked(bridgeAct).mockResolvedValue(null);
    const base = fresh();
    start({ ...base, settings: { ...base.settings, acknowledged: ['import-repo'] } }, { kind: 'import' });
    await typeLink(user, 'https://downloads.example.com/m.json{Enter}');
    const download = await screen.findByRole('button', { name: 'Download and add' });
    expect(download).toBeDisabled();
    expect(screen.getByText("Couldn't tell which file fits your graphics card. Choose one.")).toBeInTheDocument();
    expect(screen.getByRole('radio', { name: /a\.zip/ })).toHaveTextContent('ZIP · 1 MB');
    await user.click(screen.getByRole('radio', { name: /b\.zip/ }));
    expect(screen.getByText("Made for AMD cards; this PC's card is NVIDIA.")).toBeInTheDocument();
    await user.click(download);
    await waitFor(() =>
      expect(bridgeAct).toHaveBeenCalledWith({ type: 'add_download', link: offer.link, file: 'b.zip', name: 'Example' }),
    );
  });
});

describe('the bulk, move and import-error dialogs', () => {
  it('trusts one by one, stops at the first failure, and otherwise starts the run in list order', async () => {
    const user = userEvent.setup();
    const snap = fresh();
    const repos = snap.list.items.map((row) => row.repo);
    failing.add('trust_project');
    start(snap, { kind: 'bulk', action: 'install', repos: [repos[2], repos[0]] as string[] });
    const confirm = await screen.findByRole('button', { name: 'Confirm' });
    await user.click(screen.getByRole('checkbox'));
    await user.click(confirm);
    expect(types()).toEqual(['trust_project']);
    failing.clear();
    sent = [];
    await user.click(confirm);
    await waitFor(() => expect(types()).toEqual(['trust_project', 'trust_project', 'start_bulk']));
    expect(sent.at(-1)).toEqual({ type: 'start_bulk', kind: 'install', repos: [repos[0], repos[2]] });
  });

  it('removing every project disables Confirm', async () => {
    const user = userEvent.setup();
    const snap = fresh();
    const name = (snap.list.items[0] as { name: string }).name;
    start(snap, { kind: 'bulk', action: 'update', repos: [(snap.list.items[0] as { repo: string }).repo] });
    expect(screen.queryByRole('checkbox')).toBeNull();
    await user.click(await screen.findByRole('button', { name: `Take ${name} off the list` }));
    expect(screen.getByRole('button', { name: 'Confirm' })).toBeDisabled();
  });

  it('Escape on the move question answers cancel; OK dismisses the import error', async () => {
    const user = userEvent.setup();
    const first = start(scenarioSnapshot('move'));
    const question = await screen.findByRole('dialog', { name: 'Move your installed projects?' });
    expect(question).toHaveTextContent('FromC:\\Users\\example');
    await user.keyboard('{Escape}');
    first.unmount();
    start(scenarioSnapshot('importerror'));
    const error = await screen.findByRole('dialog', { name: "The build couldn't be imported" });
    expect(error).toHaveTextContent('The ZIP holds no Windows program (.exe).');
    await user.click(within(error).getByRole('button', { name: 'OK' }));
    expect(sent).toEqual([{ type: 'confirm_move', answer: 'cancel' }, { type: 'dismiss_import_error' }]);
  });
});

describe('the preset and saves dialogs', () => {
  it('starts on the recommended card and sends null for the current settings', async () => {
    const user = userEvent.setup();
    answers.confirm_preset = { next: 'saves' };
    answers.saves_list = null;
    const choice = { recommended: 1, options: [{ title: 'Quality', detail: 'q' }, { title: 'Speed', detail: 's' }] };
    start(fresh(), { kind: 'presets', repo: 'a/b', choice });
    expect(await screen.findByRole('radio', { name: /Speed/ })).toHaveAttribute('aria-checked', 'true');
    await user.click(screen.getByRole('radio', { name: /Current settings/ }));
    await user.click(screen.getByRole('button', { name: 'Continue' }));
    expect(sent[0]).toEqual({ type: 'confirm_preset', repo: 'a/b', index: null });
    await waitFor(() => expect(useStore.getState().dialog).toEqual({ kind: 'saves', repo: 'a/b' }));
  });

  it('asks the back end whether the export would be refused before the file dialog opens', async () => {
    const user = userEvent.setup();
    const entry = (title: string, kind: string, path: string | null) => ({ title, detail: '', kind, path, source: path });
    answers.saves_list = { has_current: false, this_build: [], other_builds: [], favorites: [entry('Intro complete', 'copy', 'saves/intro')] };
    const base = scenarioSnapshot('');
    start(base, { kind: 'saves', repo: (base.list.items[1] as { repo: string }).repo });
    await user.click(await screen.findByRole('radio', { name: 'Favourites' }));
    await user.click(await screen.findByRole('radio', { name: /Intro complete/ }));
    const exportButton = screen.getByRole('button', { name: 'Export' });

    // Refused: the back end's sentence (which names the file) is the toast, and no file dialog opens.
    failing.add('check_save_export');
    await user.click(exportButton);
    await waitFor(() => expect(types()).toContain('check_save_export'));
    expect(pickSavePath).not.toHaveBeenCalled();
    expect(types()).not.toContain('export_save');

    // Exportable: the check, then the file dialog, then the export to the chosen file.
    failing.clear();
    sent = [];
    await user.click(exportButton);
    await waitFor(() => expect(types()).toEqual(['check_save_export', 'export_save']));
    expect(pickSavePath).toHaveBeenCalledTimes(1);
    expect(sent).toEqual([
      { type: 'check_save_export', source: 'saves/intro' },
      { type: 'export_save', source: 'saves/intro', path: '/home/player/Boss.zip' },
    ]);
  });

  it('without an active save selects the second entry; screenshot mode hides the tools and renames other saves', async () => {
    const user = userEvent.setup();
    const entry = (title: string, kind: string, path: string | null) => ({ title, detail: '', kind, path, source: path });
    answers.saves_list = {
      has_current: false,
      this_build: [entry('Continue', 'continue', null), entry('Start fresh', 'fresh', null)],
      other_builds: [],
      favorites: [entry('Intro complete', 'copy', 'saves/intro')],
    };
    const base = scenarioSnapshot('');
    start(base, { kind: 'saves', repo: (base.list.items[1] as { repo: string }).repo });
    expect(await screen.findByRole('radio', { name: /Start fresh/ })).toHaveAttribute('aria-checked', 'true');
    expect(screen.getByRole('button', { name: 'Start a new game' })).toBeEnabled();
    settle(() => useStore.setState({ screenshot: true }));
    await user.click(screen.getByRole('radio', { name: 'Favourites' }));
    expect(screen.getByRole('radio', { name: /Example save 01/ })).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Import' })).toBeNull();
    expect(screen.queryByRole('button', { name: 'Delete' })).toBeNull();
  });
});
