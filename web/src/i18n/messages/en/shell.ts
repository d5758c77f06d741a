import { shellList } from './shell.list';

/** The `shell` family: the frame around the screens and the launcher's own updates (its late parts' words are in shell.late.ts). */
export const shell = {
  ...shellList,
  notifications: 'Notifications',
  closeNotice: 'Close the notice',
  // The first Tab stop: past the sidebar and the page names, to the library's big button.
  skipToPlay: 'Skip to Play',
  nav: {
    label: 'Pages',
    builds: 'Builds',
    mods: 'Mods',
    settings: 'Settings',
  },
  window: {
    minimise: 'Minimise',
    maximise: 'Maximise',
    restore: 'Restore',
  },
  unlocked: 'A new look is unlocked. Find it in Settings, under Appearance.',
  command: {
    title: "A command in a terminal is changing Kelvoranth's data",
    body:
      'This window changes nothing until it ends: installs, updates, Play and folder changes wait. What you change in the settings is kept.',
    log: "The command's last lines",
    wait: 'Waiting for the command in the terminal to end',
  },
  update: {
    out: 'Kelvoranth {tag} is out',
    outHint: 'Update now, or later from the sidebar.',
    notes: 'Notes',
    downloading: 'Downloading {tag}',
    ready: '{tag} is ready',
    restart: 'Restart now',
    failed: 'Could not update to {tag}',
    page: 'Download page',
    limited:
      'GitHub is limiting requests from your network right now. Try again after {time}, or download the update from the releases page.',
    preparing: 'Preparing update…',
    fetching: 'Downloading update…',
    installing: 'Installing update…',
    restarting: 'Restarting…',
    unfinished: "The update didn't finish",
    progress: '{got} of {total}',
    notNow: 'Not now',
  },
};
