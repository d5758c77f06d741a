/** The launcher's own updates (the General pane's updates group and the updater window). */
export const settingsUpdates = {
  updates: {
    title: 'Updates',
    version: 'Version {version}',
    available: '{tag} is available',
    ready: 'The update is ready',
    checking: 'Checking for updates…',
    downloading: 'Downloading and verifying…',
    failed: 'The update check failed',
    current: "You're up to date",
    install: 'Update and restart',
    restart: 'Restart now',
    check: 'Check now',
    notes: 'Release notes',
    warn: 'Warn before updating a project',
    warnHint: 'Shows what an update replaces, and that the previous build can be restored once.',
  },
};
