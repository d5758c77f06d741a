/** The selected project's tabs: overview, graphics, launch, changes, notes, add-ons and presets. */
export const libraryTabs = {};
