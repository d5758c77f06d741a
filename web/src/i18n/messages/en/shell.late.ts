/** The frame's words that only its parts after the first frame show: the notices, the pick's toolbar and the bulk run's card. */
export const shellLate = {
  unsaved: {
    title: 'Your settings were not saved',
    body: 'Your changes hold in this window only; saving is tried again with your next change.',
  },
  offline: {
    title: '{drives} is not connected.',
    body: 'Your {folders} are on it. Installs, updates, Play and saves that use them stop working until you plug it back in or choose other folders.',
    change: 'Change folders',
    folders: {
      install: 'install folder',
      cache: 'shader cache folder',
      saves: 'saves folder',
      game: 'game files',
    },
  },
  bulk: {
    toolbar: 'Selected projects',
    picked: { one: '{count} selected', other: '{count} selected' },
    clear: 'Clear selection',
    favoriteAll: 'Add all to favourites',
    unfavoriteAll: 'Remove all from favourites',
    watchAll: 'Watch all',
    unwatchAll: 'Stop watching all',
    finished: 'Finished: {done} of {total}',
    failed: '{name}: failed, see its log',
    notStarted: '{name}: {reason}',
    stopRest: 'Stop the ones still waiting',
    moveUp: 'Move up',
    moveDown: 'Move down',
    remove: 'Remove from the queue',
    pick: 'Select',
    unpick: 'Unselect',
    kinds: {
      install: { label: 'Install', menu: 'Install selected ({count})', running: 'Installing {at} of {total}' },
      update: { label: 'Update', menu: 'Update selected ({count})', running: 'Updating {at} of {total}' },
      warm: { label: 'Warm up shaders', menu: 'Warm up shaders ({count})', running: 'Warming up {at} of {total}' },
      uninstall: { label: 'Uninstall', menu: 'Uninstall selected ({count})', running: 'Uninstalling {at} of {total}' },
    },
  },
};
