/** The dialogs: the legal notice and first run, import, saves, presets, uninstall, bulk work, move and import errors. */
export const dialogs = {};
