// The kit's MCP server as the official MCP client sees it: lists the tools,
// calls the reading ones on one project and prints one JSON object, each
// tool's name with the texts it answered. Run by the launcher's tests of
// what a hostile game's output looks like on every face:
//   node mcp_sdk_probe.mjs <kelvoranth-mcp.mjs> <repo> <new report file>
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';

const [server, repo, reportFile] = process.argv.slice(2);
const transport = new StdioClientTransport({
  command: process.execPath,
  args: [server],
  env: Object.fromEntries(Object.entries(process.env).filter(([, value]) => value !== undefined)),
  stderr: 'inherit',
});
const client = new Client({ name: 'kelvoranth-tests', version: '1.0.0' });
await client.connect(transport);
const texts = {};
const listed = await client.listTools();
texts.tools = listed.tools.map((tool) => tool.name).join(' ');
const calls = [
  ['game_logs', { repo }],
  ['log', { repo }],
  ['logs', { repo }],
  ['report', { repo, out: reportFile }],
  ['log', { repo: `${repo}\u001b]0;owned\u0007${'x'.repeat(100000)}` }],
];
for (const [name, args] of calls) {
  const result = await client.callTool({ name, arguments: args });
  const key = texts[name] === undefined ? name : `${name} (a 100 KB repo)`;
  texts[key] = result.content.map((part) => part.text).join('\n');
}
await client.close();
process.stdout.write(`${JSON.stringify(texts)}\n`);
