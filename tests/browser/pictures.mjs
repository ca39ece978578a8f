// Pictures a user might choose, and the file chooser's answer.
import zlib from 'node:zlib';

// A PNG picture as a user's camera might give one: a lit backdrop and a
// round shape, 120 by 150.
export function pngPicture() {
  const width = 120, height = 150;
  const raw = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; ++y) {
    raw[y * (width * 3 + 1)] = 0;
    for (let x = 0; x < width; ++x) {
      const inside = (x - 60) ** 2 + (y - 62) ** 2 < 34 ** 2 || ((x - 60) ** 2 < 50 ** 2 && y > 112);
      const at = y * (width * 3 + 1) + 1 + x * 3;
      raw[at] = inside ? 205 : 40 + y / 3;
      raw[at + 1] = inside ? 150 : 90 + y / 4;
      raw[at + 2] = inside ? 120 : 160;
    }
  }
  const crcTable = Array.from({length: 256}, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (buf) => {
    let c = 0xffffffff;
    for (const b of buf) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, data) => {
    const body = Buffer.concat([Buffer.from(type), data]);
    const out = Buffer.alloc(body.length + 8);
    out.writeUInt32BE(data.length, 0);
    body.copy(out, 4);
    out.writeUInt32BE(crc(body), body.length + 4);
    return out;
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = 2;
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}

// Answers the open file chooser with a file: its picture taken once the
// name is typed, then OK.
export async function chooseFile(page, file, shot, step) {
  const chooser = page.locator('.cv-window', {has: page.locator('#FileName')});
  await chooser.waitFor();
  await chooser.locator('#FileName').fill(file);
  if (shot) await shot(page, step);
  await chooser.locator('#OKButton').click();
  await chooser.waitFor({state: 'detached'});
}

// The plain message box that says text, dismissed with OK.
export async function dismissBox(page, text) {
  const box = page.locator('.cv-window', {has: page.locator('.msgbox-text').filter({hasText: text})});
  await box.waitFor();
  await box.locator('#ok').click();
  await box.waitFor({state: 'detached'});
}
