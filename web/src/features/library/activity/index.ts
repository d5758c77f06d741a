// The Activity tab, for the library screen to mount under its tab strip.
export { ActivityTab } from './activity-tab';
