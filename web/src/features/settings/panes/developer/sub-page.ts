/** The Developer pane's sub-pages; none is the home. */
export type SubPage = 'logs' | 'agents' | 'runner' | 'runtime' | 'harness' | 'tools';
