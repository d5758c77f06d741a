// tailwind-merge's configuration cut down to the page's class groups (build-plugins/class-groups.ts).
declare module 'virtual:kelvoranth-class-groups' {
  import type { Config, DefaultClassGroupIds, DefaultThemeGroupIds } from 'tailwind-merge';

  export const classConfig: () => Config<DefaultClassGroupIds, DefaultThemeGroupIds>;
}
