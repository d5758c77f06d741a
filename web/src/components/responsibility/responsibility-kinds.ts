import type { MessageKey } from '@/i18n';

export type ResponsibilityId = 'import-repo' | 'agent-access' | 'dev-mode' | 'agent-auto-approve';

interface ResponsibilityKind {
  title: MessageKey;
  body: MessageKey;
  risks: readonly MessageKey[];
}

/** Each risky step the player takes responsibility for, keyed by the id the back end remembers. */
export const RESPONSIBILITY_KINDS: Readonly<Record<ResponsibilityId, ResponsibilityKind>> = {
  'import-repo': {
    title: 'legal.responsibility.importRepo.title',
    body: 'legal.responsibility.importRepo.body',
    risks: [
      'legal.responsibility.importRepo.risks.build',
      'legal.responsibility.importRepo.risks.download',
      'legal.responsibility.importRepo.risks.write',
      'legal.responsibility.importRepo.risks.saves',
    ],
  },
  'agent-access': {
    title: 'legal.responsibility.agentAccess.title',
    body: 'legal.responsibility.agentAccess.body',
    risks: [
      'legal.responsibility.agentAccess.risks.read',
      'legal.responsibility.agentAccess.risks.scope',
      'legal.responsibility.agentAccess.risks.confirm',
      'legal.responsibility.agentAccess.risks.off',
    ],
  },
  'dev-mode': {
    title: 'legal.responsibility.devMode.title',
    body: 'legal.responsibility.devMode.body',
    risks: [
      'legal.responsibility.devMode.risks.builds',
      'legal.responsibility.devMode.risks.logs',
      'legal.responsibility.devMode.risks.tools',
      'legal.responsibility.devMode.risks.agents',
    ],
  },
  'agent-auto-approve': {
    title: 'legal.responsibility.agentAutoApprove.title',
    body: 'legal.responsibility.agentAutoApprove.body',
    risks: [
      'legal.responsibility.agentAutoApprove.risks.unasked',
      'legal.responsibility.agentAutoApprove.risks.wrong',
      'legal.responsibility.agentAutoApprove.risks.logged',
      'legal.responsibility.agentAutoApprove.risks.off',
    ],
  },
};
