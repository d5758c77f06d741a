// The entries of the hero's "More" menu and of a row's right-click menu, which nothing shows
// before a menu opens (late-menus.ts).
export { ProjectMenuItems } from './project-menu';
export { RowMenu } from '../list/row-menu';
