/** The page address's query parameters that put the mock into a designer's state. */
export interface MockParams {
  platform: string;
  state: 'fresh' | 'job' | 'default';
  queue: boolean;
  select: string | null;
  favorites: string[];
  watched: string[];
  autoplay: boolean;
  noticeAccepted: boolean;
  modsEmpty: boolean;
  lang: string | null;
  offline: boolean;
  update: string | null;
  release: boolean;
  benchMissing: boolean;
  catalog: 'sample' | 'offline' | 'newer' | 'empty';
  noAgents: boolean;
  probe: string | null;
  /** The install folder changed: the move question is waiting. */
  move: boolean;
  /** A build ZIP import failed: its sentence is waiting to be read. */
  importError: boolean;
  /** Every install fails at its build step, for the failed job's report. */
  installFails: boolean;
  /** An install's build holds until the test calls `kelvoranthMockEndBuild()`, so its running steps can be seen however slow the machine. */
  holdBuild: boolean;
  /** The backgrounds folder holds pictures of the player's own. */
  ownPictures: boolean;
  /** Neither project source answered: the list failed with the back end's two sentences. */
  listError: boolean;
}

const list = (text: string | null) => (text ? text.split(',').map((item) => item.trim()).filter(Boolean) : []);

export function readParams(search: string, userAgent: string): MockParams {
  const query = new URLSearchParams(search);
  const state = query.get('state');
  const catalog = query.get('catalog');
  return {
    platform: query.get('platform') ?? (userAgent.includes('Mac') ? 'macos' : 'windows'),
    state: state === 'fresh' || state === 'job' ? state : 'default',
    queue: query.has('queue'),
    select: query.get('select'),
    favorites: list(query.get('favorites')),
    watched: list(query.get('watched')),
    autoplay: query.has('autoplay'),
    noticeAccepted: query.get('notice') !== '0',
    modsEmpty: query.get('mods') === '0',
    lang: query.get('lang'),
    offline: query.has('offline'),
    update: query.get('update'),
    release: query.has('release'),
    benchMissing: query.get('bench') === 'missing',
    catalog: catalog === 'sample' || catalog === 'offline' || catalog === 'newer' ? catalog : 'empty',
    noAgents: query.get('agents') === '0',
    probe: query.get('probe'),
    move: query.has('move'),
    importError: query.has('importerror'),
    installFails: query.has('installfail'),
    holdBuild: query.has('holdbuild'),
    ownPictures: query.has('own'),
    listError: query.has('listerror'),
  };
}
