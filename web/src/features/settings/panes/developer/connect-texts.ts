/** The three texts that connect a coding agent to the agent kit's MCP server. */
export interface ConnectTexts {
  claude: string;
  codex: string;
  json: string;
}

const SERVER_FILE = 'kelvoranth-mcp.mjs';

/**
 * The server script's path. On Windows the kit folder's own separator is kept; elsewhere a
 * backslash is an ordinary file-name character, so the join is always a slash.
 */
export function serverPath(kitDir: string, platform: string): string {
  const separator = platform === 'windows' && kitDir.includes('\\') ? '\\' : '/';
  return `${kitDir}${separator}${SERVER_FILE}`;
}

// A POSIX shell still expands `$`, backticks and backslashes inside double quotes, so a
// folder name could change what the pasted command does. Single quotes take every
// character literally; a single quote itself closes, is escaped, and reopens.
function shellQuote(text: string): string {
  return `'${text.replaceAll("'", "'\\''")}'`;
}

export function connectTexts(kitDir: string, platform: string): ConnectTexts {
  const path = serverPath(kitDir, platform);
  const quoted = platform === 'windows' ? JSON.stringify(path) : shellQuote(path);
  return {
    claude: `claude mcp add --transport stdio kelvoranth -- node ${quoted}`,
    codex: `codex mcp add kelvoranth -- node ${quoted}`,
    json: JSON.stringify({ mcpServers: { kelvoranth: { command: 'node', args: [path] } } }, null, 2),
  };
}
