// A real FTP server (pyftpdlib) on a loopback port over its own folder,
// for the online league's tests.
import {spawn} from 'node:child_process';
import fs from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import {homeFixture, sql} from './harness.mjs';

const script = path.resolve(import.meta.dirname, '../../src/platform/net/ftp_test_server.py');
const python = '/usr/bin/python3';

export const hasFtpServer = await fs.access(python).then(() => true, () => false);

// Resolves to {root, port, stop()}; the account is owner / s3cret.
export async function startFtpServer() {
  const base = await fs.mkdtemp(path.join(os.tmpdir(), 'corvane-ftp-'));
  const root = path.join(base, 'root');
  await fs.mkdir(root);
  const portFile = path.join(base, 'port');
  const child = spawn(python, [script, root, portFile, 'owner', 's3cret'], {stdio: ['ignore', 'ignore', 'inherit']});
  for (let i = 0; i < 500; i++) {
    const text = await fs.readFile(portFile, 'utf8').catch(() => '');
    if (text) {
      return {root, port: Number(text), async stop() {
        child.kill('SIGTERM');
        await fs.rm(base, {recursive: true, force: true});
      }};
    }
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  child.kill('SIGKILL');
  throw new Error('the FTP server did not start');
}

// The home's association Draft.kva before its initial draft, multiplayer on
// the server's site, club 1 an owner's; resolves to its path.
export async function undraftedOnlineAssociation(home, ftp) {
  const kva = await homeFixture(home, 'Draft.kva', ['--state', '1', '--undrafted']);
  sql(kva, "UPDATE World SET MultiPlayer = -1, Password = NULL, FTPAddress = '127.0.0.1:" + ftp.port +
    "', FTPUserName = 'owner', FTPPassword = 's3cret', FTPFolder = '', NonPASV = 0; " +
    'UPDATE Team SET HumanOwned = 0, Password = NULL; UPDATE Team SET HumanOwned = -1 WHERE TeamID = 1;');
  return kva;
}
