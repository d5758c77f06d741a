// Writes the expected results of the URL parser's table tests, taken from
// Node's built-in URL and URLSearchParams, as a C++ table the tests include.
//
//   node tools/url-oracle.mjs [out-file]   (default: tests/fixtures/net/url_cases.inc)
//
// Edit the lists below and run it again; the output is committed so that the
// tests never need node.
import { writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

// [category, input] or [category, input, base]
const parseCases = [
  // Special schemes: case, default ports, credentials, slashes and spaces.
  ["special", "http://example.com"],
  ["special", "HTTPS://Example.COM/Owner/Name"],
  ["special", "https://example.com:443/a"],
  ["special", "http://example.com:80/"],
  ["special", "http://example.com:0080/"],
  ["special", "https://example.com:8443/a?b#c"],
  ["special", "http://example.com:/x"],
  ["special", "ftp://example.com:21/x"],
  ["special", "ws://example.com:80/x"],
  ["special", "wss://example.com:444/x"],
  ["special", "http://user:pa ss@example.com/"],
  ["special", "http://us@er:p@ss@example.com/"],
  ["special", "http://:secret@example.com/"],
  ["special", "http://user:@example.com/"],
  ["special", "http://a:b:c@example.com/"],
  ["special", "http:\\\\example.com\\a\\b"],
  ["special", "http:example.com/a"],
  ["special", "http:/example.com/a"],
  ["special", "https:////example.com///x"],
  ["special", "  \t https://example.com/a b \n "],
  ["special", "ht\ttp://exa\nmple.com/p\rath"],
  ["special", "\u0001http://example.com/\u001f"],
  ["special", "http://example.com?q"],
  ["special", "http://example.com#f"],
  ["special", "http://example.com/?"],
  ["special", "http://example.com/#"],
  ["special", "http://EXAMPLE.com./"],
  ["special", "http://ex%41mple.com/"],
  ["special", "http://a..b/"],
  ["special", "http://-a.b_c/"],
  ["special", "http://user@example.com:8080/p"],
  ["special", "http://example.com:65535/"],
  ["special", "https://example.com/owner/name.git/"],
  ["special", "https://example.com/owner/name/tree/dev/docs/guide"],
  ["special", "http://[::1]:8080/"],
  ["special", "HTTP://user:pass@proxy.example:3128"],

  // International names through IDNA (UTS #46, non-transitional).
  ["idna", "http://bücher.example/"],
  ["idna", "http://BÜCHER.example/"],
  ["idna", "http://faß.example/"],
  ["idna", "http://xn--bcher-kva.example/"],
  ["idna", "http://XN--BCHER-KVA.example/"],
  ["idna", "http://ｅｘａｍｐｌｅ．ｃｏｍ/"],
  ["idna", "http://例え.テスト/"],
  ["idna", "http://пример.рф/"],
  ["idna", "http://%E2%98%83.example/"],
  ["idna", "http://a\u00ADb.example/"],
  ["idna", "https://日本語.jp:8080/パス?クエリ#フラグ"],
  ["idna", "http://xn--a.example/"],
  ["idna", "http://xn--/"],
  ["idna", "http://\uFFFD.example/"],
  ["idna", "http://%ff.example/"],
  ["idna", "http://\u200D.example/"],
  ["idna", "http://a\u3002b/"],
  ["idna", "http://xn--zca.example/"],
  ["idna", "http://a.b\u200Cc.example/"],
  ["idna", "http://\u0627\u0031.example/"],
  ["idna", "http://\uFEFFa.example/"],
  ["idna", "http://Ⅻ.example/"],
  ["idna", "http://.example/"],
  ["idna", "http://./"],
  ["idna", "http://../"],

  // IPv4: dotted, short, octal, hex, one number, trailing dot, out of range.
  ["ipv4", "http://127.0.0.1/"],
  ["ipv4", "http://2130706433/"],
  ["ipv4", "http://0x7f.1/"],
  ["ipv4", "http://0x7F000001/"],
  ["ipv4", "http://0177.0.0.1/"],
  ["ipv4", "http://127.1/"],
  ["ipv4", "http://127.0.1/"],
  ["ipv4", "http://10.0.0.1./"],
  ["ipv4", "http://0/"],
  ["ipv4", "http://0x/"],
  ["ipv4", "http://00x7f.1/"],
  ["ipv4", "http://192.168.0x1.010/"],
  ["ipv4", "http://4294967295/"],
  ["ipv4", "http://4294967296/"],
  ["ipv4", "http://256.0.0.1/"],
  ["ipv4", "http://1.2.3.256/"],
  ["ipv4", "http://1.2.65536/"],
  ["ipv4", "http://1.2.3.4.5/"],
  ["ipv4", "http://1.2.3.09/"],
  ["ipv4", "http://example.09/"],
  ["ipv4", "http://example.0x1f/"],
  ["ipv4", "http://1.2.3.4x/"],
  ["ipv4", "http://0x100000000/"],
  ["ipv4", "http://99999999999999999999/"],
  ["ipv4", "http://%31%32%37.0.0.1/"],
  ["ipv4", "http://１２７.0.0.1/"],
  ["ipv4", "http://1..2/"],
  ["ipv4", "http://255.255.255.255/"],
  ["ipv4", "http://%30%78%63%30%2e%30%32%35%30.01/"],
  ["ipv4", "http://0xffffffff1/"],
  ["ipv4", "http://4294967295.0/"],
  ["ipv4", "http://1.0x/"],
  ["ipv4", "http://example.0x/"],
  ["ipv4", "http://a.b.c.d.e.1/"],
  ["ipv4", "http://a.123/"],
  ["ipv4", "http://123.a/"],
  ["ipv4", "http://0..0x300/"],
  ["ipv4", "http://1.2.3.4../"],
  ["ipv4", "http://08/"],
  ["ipv4", "http://0x0x1/"],

  // IPv6: compression, case, embedded IPv4, and what is refused.
  ["ipv6", "http://[::1]/"],
  ["ipv6", "http://[::]/"],
  ["ipv6", "http://[0:0:0:0:0:0:0:1]/"],
  ["ipv6", "http://[2001:DB8::A]/"],
  ["ipv6", "http://[1:0:0:2:0:0:0:3]/"],
  ["ipv6", "http://[1:0:0:2:0:0:3:4]/"],
  ["ipv6", "http://[::ffff:192.168.1.5]/"],
  ["ipv6", "http://[::ffff:c0a8:105]/"],
  ["ipv6", "http://[::10.0.0.1]/"],
  ["ipv6", "http://[fe80::1%25eth0]/"],
  ["ipv6", "http://[1::2::3]/"],
  ["ipv6", "http://[:1]/"],
  ["ipv6", "http://[1:]/"],
  ["ipv6", "http://[1:2:3:4:5:6:7:8:9]/"],
  ["ipv6", "http://[1:2:3:4:5:6:7::]/"],
  ["ipv6", "http://[::1.2.3]/"],
  ["ipv6", "http://[::1.2.3.256]/"],
  ["ipv6", "http://[::01.2.3.4]/"],
  ["ipv6", "http://[1:2:3:4:5:6:1.2.3.4]/"],
  ["ipv6", "http://[1:2:3:4:5:6:7:1.2.3.4]/"],
  ["ipv6", "http://[12345::]/"],
  ["ipv6", "http://[::1/"],
  ["ipv6", "http://[::1]x/"],
  ["ipv6", "http://[g::]/"],
  ["ipv6", "http://[0:0:0:0:0:0:13.1.68.3]/"],
  ["ipv6", "http://[::127.0.0.1.]/"],
  ["ipv6", "http://[example.com]/"],
  ["ipv6", "http://[]/"],
  ["ipv6", "http://[::1]]/"],
  ["ipv6", "http://[[::1]/"],
  ["ipv6", "http://[1:2:3:4:5:6:7:8]/"],
  ["ipv6", "http://[0:0:1:0:0:1:0:0]/"],
  ["ipv6", "http://[::1:2:3:4:5:6:7]/"],

  // Paths: dot segments, percent-encoded dots, the path encode set.
  ["path", "http://h/a/./b/../c"],
  ["path", "http://h/a/b/.."],
  ["path", "http://h/a/b/."],
  ["path", "http://h/../../x"],
  ["path", "http://h/a/%2e/b/%2E%2e/c"],
  ["path", "http://h/a/.%2e/b"],
  ["path", "http://h/a/%2e%2E"],
  ["path", "http://h/a/..%2fb"],
  ["path", "http://h/a b/ü/%zz/%41"],
  ["path", "http://h/a\"b<c>d`e{f}g|h^i'j"],
  ["path", "http://h/\u0000\u001f\u007f"],
  ["path", "http://h//a//b/"],
  ["path", "http://h\\a\\..\\b"],
  ["path", "http://h/a?b c'd\"e#f g`h"],
  ["path", "http://h/a#b\u0000c"],
  ["path", "http://h/\uD83D\uDE00"],
  ["path", "http://h/a/%2e%2"],
  ["path", "http://h/a/b/%2e%2e/"],
  ["path", "http://h/\uFEFF"],
  ["path", "http://h/a/..?q"],
  ["path", "http://h/a/.#f"],

  // Non-special schemes with hosts: the link forms repositories and proxies use.
  ["nonspecial", "ssh://git@example.com/owner/name.git"],
  ["nonspecial", "ssh://Git@Example.COM:22/Owner/Name"],
  ["nonspecial", "ssh://example.com:/x"],
  ["nonspecial", "ssh://user:pw@example.com/x"],
  ["nonspecial", "git://example.com/owner/name"],
  ["nonspecial", "GIT://example.com:9418/x/"],
  ["nonspecial", "socks5://user:pass@127.0.0.1:1080"],
  ["nonspecial", "socks5h://proxy.example:1080/"],
  ["nonspecial", "ssh://[::1]/x"],
  ["nonspecial", "ssh://[::ffff:10.0.0.1]:2222/x"],
  ["nonspecial", "ssh://-oProxyCommand=x/y"],
  ["nonspecial", "ssh://h%20st/x"],
  ["nonspecial", "ssh://bücher.example/x"],
  ["nonspecial", "ssh://0x7f.1/x"],
  ["nonspecial", "ssh://a\u0001b/"],
  ["nonspecial", "ssh://ho st/x"],
  ["nonspecial", "ssh://a<b/"],
  ["nonspecial", "ssh://a^b/"],
  ["nonspecial", "ssh://h:99999/x"],
  ["nonspecial", "ssh://h:2x/x"],
  ["nonspecial", "git:///x"],
  ["nonspecial", "git://"],
  ["nonspecial", "git:"],
  ["nonspecial", "git:/x/../y"],
  ["nonspecial", "git://h/a/./b/../c/%2e%2E"],
  ["nonspecial", "git://h\\a\\b"],
  ["nonspecial", "git://h?q'x"],
  ["nonspecial", "git://h#f"],
  ["nonspecial", "git:/..//x"],
  ["nonspecial", "sc://user@/x"],
  ["nonspecial", "sc://:1/x"],
  ["nonspecial", "sc://%/x"],
  ["nonspecial", "mailto:Someone@Example.com"],
  ["nonspecial", "javascript:alert(1)"],
  ["nonspecial", "x:a b  ?q"],
  ["nonspecial", "x:a\u0000b\u00e9"],
  ["nonspecial", "urn:isbn:0451450523#x y"],
  ["nonspecial", "a+b-c.d:x"],
  ["nonspecial", "sc://\u00F1/"],
  ["nonspecial", "sc://\u001F!\"$&'()*+,-.;=_`{}~/"],
  ["nonspecial", "sc:\\../"],
  ["nonspecial", "sc://[www.example.com]/"],
  ["nonspecial", "non-spec:/.//"],
  ["nonspecial", "non-spec:/..//p"],
  ["nonspecial", "sc://h:0/x"],
  ["nonspecial", "sc://h:65535"],
  ["nonspecial", "sc://@h/x"],
  ["nonspecial", "sc://a@b@h/x"],

  // file links and their Windows drive letter quirks.
  ["file", "file:///home/user/a.txt"],
  ["file", "file://localhost/etc/x"],
  ["file", "file://LOCALHOST/etc/x"],
  ["file", "file://server/share/x"],
  ["file", "file:C:/x"],
  ["file", "file:///C|/x/../.."],
  ["file", "file://C:/x"],
  ["file", "file:/a/b"],
  ["file", "file:\\\\h\\x"],
  ["file", "file://h:80/x"],
  ["file", "file:.."],
  ["file", "file:/C|/"],
  ["file", "file:///./C:/x"],
  ["file", "file://localhost"],
  ["file", "file://user@h/x"],
  ["file", "file://0x7f.1/x"],
  ["file", "FILE:///X"],

  // Failures: each must be an error, never a guess.
  ["failure", ""],
  ["failure", "   "],
  ["failure", "example.com/x"],
  ["failure", "//example.com/x"],
  ["failure", "git@example.com:owner/name.git"],
  ["failure", "https://git@example.com:owner/name.git"],
  ["failure", "http://"],
  ["failure", "http:///"],
  ["failure", "http://user:pass@"],
  ["failure", "http://@/"],
  ["failure", "http://exa mple.com/"],
  ["failure", "http://exa%20mple.com/"],
  ["failure", "http://a<b/"],
  ["failure", "http://a^b/"],
  ["failure", "http://a%/"],
  ["failure", "http://%zz/"],
  ["failure", "http://%2f/"],
  ["failure", "http://a\u0001b/"],
  ["failure", "http://example.com:65536/"],
  ["failure", "http://example.com:8a/"],
  ["failure", "http://example.com:-1/"],
  ["failure", "https://example.com:99999999999999999999/"],
  ["failure", "1http://example.com/"],
  ["failure", "://example.com"],
  ["failure", "file://a b/x"],

  // Relative references against a base.
  ["relative", "g", "http://a/b/c/d;p?q"],
  ["relative", "./g", "http://a/b/c/d;p?q"],
  ["relative", "g/", "http://a/b/c/d;p?q"],
  ["relative", "/g", "http://a/b/c/d;p?q"],
  ["relative", "//g", "http://a/b/c/d;p?q"],
  ["relative", "?y", "http://a/b/c/d;p?q"],
  ["relative", "g?y", "http://a/b/c/d;p?q"],
  ["relative", "#s", "http://a/b/c/d;p?q"],
  ["relative", "g#s", "http://a/b/c/d;p?q"],
  ["relative", ";x", "http://a/b/c/d;p?q"],
  ["relative", "", "http://a/b/c/d;p?q#f"],
  ["relative", ".", "http://a/b/c/d;p?q"],
  ["relative", "..", "http://a/b/c/d;p?q"],
  ["relative", "../g", "http://a/b/c/d;p?q"],
  ["relative", "../../../../g", "http://a/b/c/d;p?q"],
  ["relative", "g;x=1/../y", "http://a/b/c/d;p?q"],
  ["relative", "\\g", "http://a/b/c/d"],
  ["relative", "\\\\other\\x", "http://a/b/c/d"],
  ["relative", "http:g", "http://a/b/c/d"],
  ["relative", "http:/g", "http://a/b/c/d"],
  ["relative", "https:g", "http://a/b/c/d"],
  ["relative", "HTTP://other/x", "http://a/b/c/d"],
  ["relative", "  ../x\t", "https://user:pw@h:8443/a/b?q#f"],
  ["relative", "/download?id=1&amp;x=2", "https://drive.example/uc?export=download"],
  ["relative", "//cdn.example/f.zip", "https://example.com/page"],
  ["relative", "x", "ssh://git@h/owner/name"],
  ["relative", "../other", "git://h/owner/name/"],
  ["relative", "//h2/x", "git://h/a"],
  ["relative", "#frag", "mailto:x@y"],
  ["relative", "x", "mailto:x@y"],
  ["relative", "?q", "git:a"],
  ["relative", "x", "file:///C:/a/b"],
  ["relative", "/x", "file:///C:/a/b"],
  ["relative", "..", "file:///C:/"],
  ["relative", "D:/x", "file:///C:/a"],
  ["relative", "//h/x", "file:///a"],
  ["relative", "?q", "file://h/a/b"],
  ["relative", "", "http://a/b"],
  ["relative", "http://[::1", "http://a/b"],
  ["relative", "/..//x", "sc://h/a"],
  ["relative", "x", "sc:"],
  ["relative", "\\x", "sc://h/a"],
  ["relative", "?q", "sc://h/a?old#f"],
  ["relative", "C|/x", "file://h/a"],
  ["relative", "/C|/x", "file://h/a"],
  ["relative", "//C:/x", "file://h/a"],
  ["relative", "file:x", "file:///C:/a/b"],
  ["relative", "http://h2", "https://a/b"],
  ["relative", "#", "http://a/b#f"],
  ["relative", "?", "http://a/b?q#f"],
];

// Where this Node disagrees with the URL Standard, the standard's answer is
// kept here by hand: [input, base or null, href or null for a failure, why].
// The generator warns when Node comes to agree, so the row can move up.
const standardCases = [
  ["../..", "sc://h/a/b", "sc://h/",
   "a final '..' leaves an empty segment: the path is \"/\", as for the absolute \"sc://h/a/b/../..\""],
  ["..", "sc://h/", "sc://h/", "the same rule against a base whose path is \"/\""],
  ["..", "sc://h", "sc://h/", "the same rule against a base with no path"],
  ["http://1\u0627.example/", null, null,
   "UTS #46 CheckBidi: a right-to-left label may not start with a digit"],
];

// [category, query text]: parsed pairs and the text they serialise back to.
const formCases = [
  ["form", "a=b&c=d"],
  ["form", "?a=b"],
  ["form", "a+b=c%20d+e"],
  ["form", "=x&y=&z"],
  ["form", "&&a=1&&"],
  ["form", "a=b=c"],
  ["form", "%zz=%4"],
  ["form", "%C3%A9=%E2%82%AC"],
  ["form", "é=ü"],
  ["form", "%FF=%C3"],
  ["form", "k=*-._~!'()"],
  ["form", "k=%26amp%3B&x=%2B"],
  ["form", "sp ace=a&b"],
  ["form", ""],
];

// [category, href, setter, value]
const setterCases = [
  ["pathname", "https://h/a?q#f", "pathname", "/owner/name"],
  ["pathname", "https://h/a", "pathname", "x y/../z"],
  ["pathname", "https://h/a", "pathname", "a?b#c"],
  ["pathname", "https://h/a", "pathname", ""],
  ["pathname", "https://h/a", "pathname", "\\a\\b"],
  ["pathname", "ssh://git@h/a", "pathname", "owner/name"],
  ["pathname", "ssh://git@h/a", "pathname", ""],
  ["pathname", "git:/a", "pathname", "//x"],
  ["pathname", "mailto:a@b", "pathname", "/x"],
  ["pathname", "file:///C:/a", "pathname", "D|/b"],
  ["search", "https://h/a?old#f", "search", "id=1&dl=1"],
  ["search", "https://h/a?old#f", "search", "?x y#z'"],
  ["search", "https://h/a?old#f", "search", ""],
  ["search", "https://h/a", "search", "?"],
  ["search", "git://h/a", "search", "q'x"],
  ["search", "x:opaque  #f", "search", ""],
  ["search", "x:opaque  ?q", "search", ""],
  ["hash", "https://h/a#old", "hash", "new frag"],
  ["hash", "https://h/a#old", "hash", "#x#y"],
  ["hash", "https://h/a#old", "hash", ""],
  ["hash", "x:opaque  #f", "hash", ""],
];

// Every byte outside printable ASCII as a three-digit octal escape, so the
// table holds NULs and raw UTF-8 exactly.
function cpp(text) {
  let out = '"';
  for (const byte of Buffer.from(text, "utf8")) {
    const ch = String.fromCharCode(byte);
    if (byte >= 0x20 && byte < 0x7f && ch !== '"' && ch !== "\\") out += ch;
    else out += "\\" + byte.toString(8).padStart(3, "0");
  }
  return out + '"sv';
}

function parse(input, base) {
  try {
    return base === undefined ? new URL(input) : new URL(input, base);
  } catch {
    return null;
  }
}

const lines = [];
lines.push("// Generated by tools/url-oracle.mjs from Node's URL and URLSearchParams; do not edit.");
lines.push(`// Node ${process.version}. Regenerate: node tools/url-oracle.mjs`);
lines.push("");
lines.push("// category, input, has_base, base, parses, href, protocol, username, password,");
lines.push("// host, hostname, port, pathname, search, hash, origin");
lines.push("inline const std::vector<UrlCase> kUrlCases = {");
for (const [category, input, base] of parseCases) {
  const u = parse(input, base);
  const fields = u
    ? [u.href, u.protocol, u.username, u.password, u.host, u.hostname, u.port, u.pathname, u.search, u.hash, u.origin]
    : Array(11).fill("");
  lines.push(
    `    {${cpp(category)}, ${cpp(input)}, ${base !== undefined}, ${cpp(base ?? "")}, ${u !== null}, ` +
      fields.map(cpp).join(", ") +
      "},",
  );
}
lines.push("};");
lines.push("");
lines.push("// input, has_base, base, parses, href: the standard's answer where Node differs");
lines.push("inline const std::vector<StandardCase> kStandardCases = {");
for (const [input, base, href, why] of standardCases) {
  const u = parse(input, base ?? undefined);
  const node = u ? u.href : "(throws)";
  if (node === (href ?? "(throws)")) console.warn(`Node now agrees on ${input}: move it to the main list`);
  lines.push(`    // ${why}; Node ${process.version}: ${JSON.stringify(node)}`);
  lines.push(`    {${cpp(input)}, ${base !== null}, ${cpp(base ?? "")}, ${href !== null}, ${cpp(href ?? "")}},`);
}
lines.push("};");
lines.push("");
lines.push("// category, query text, the pairs it reads as, the text those pairs write");
lines.push("inline const std::vector<FormCase> kFormCases = {");
for (const [category, text] of formCases) {
  const params = new URLSearchParams(text);
  const pairs = [...params].map(([k, v]) => `{${cpp(k)}, ${cpp(v)}}`).join(", ");
  lines.push(`    {${cpp(category)}, ${cpp(text)}, {${pairs}}, ${cpp(params.toString())}},`);
}
lines.push("};");
lines.push("");
lines.push("// category, starting href, setter, value, href after the setter");
lines.push("inline const std::vector<SetterCase> kSetterCases = {");
for (const [category, href, setter, value] of setterCases) {
  const u = new URL(href);
  u[setter] = value;
  lines.push(`    {${cpp(category)}, ${cpp(href)}, ${cpp(setter)}, ${cpp(value)}, ${cpp(u.href)}},`);
}
lines.push("};");

const here = dirname(fileURLToPath(import.meta.url));
const target = process.argv[2] ?? join(here, "..", "tests", "fixtures", "net", "url_cases.inc");
writeFileSync(target, lines.join("\n") + "\n");
console.log(`${parseCases.length} URL cases, ${standardCases.length} standard-only cases, ${formCases.length} form cases, ${setterCases.length} setter cases -> ${target}`);
