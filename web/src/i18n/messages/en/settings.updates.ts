/** The launcher's own updates (the General pane's updates group and the updater window). */
export const settingsUpdates = {
  updates: {
    current: "You're up to date",
  },
};
