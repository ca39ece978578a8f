/*
** An UPDATE that sets a few columns of a wide row builds the new record from
** the old one: the bytes of every column it leaves as it was are copied, where
** OP_Column would decode each of them into a register and OP_MakeRecord encode
** it again. The record is byte for byte the one OP_MakeRecord makes of the same
** values (both write a value with the smallest serial type; the old record was
** written so).
**
** OP_SpliceCheck runs where the unchanged columns would be loaded. When the
** cursor's row has exactly the table's columns, it marks their registers unset
** (MEM_Null|MEM_Zero, the mark a virtual table's unchanged column carries) and
** jumps over their loads; otherwise the loads run as usual. OP_MakeRecord with
** P5 (the check's address plus one) then copies the row's bytes around the
** columns set.
** The pre-update hook answers an unset column's new value with its old one.
*/
#define SPLICE_UNSET(M) (((M)->flags&(MEM_Null|MEM_Zero))==(MEM_Null|MEM_Zero))

/* The row under a table cursor, whole: *paRec is 0 when the cursor has no
** row. A row spilling onto overflow pages is copied into *paFree. */
static int spliceRow(
  sqlite3 *db,
  VdbeCursor *pC,
  const u8 **paRec,
  u32 *pnRec,
  u8 **paFree
){
  BtCursor *pCrsr;
  u32 avail;
  int rc;
  *paRec = 0;
  *paFree = 0;
  if( pC==0 || pC->eCurType!=CURTYPE_BTREE || !pC->isTable ) return SQLITE_OK;
  if( pC->deferredMoveto ){
    rc = sqlite3VdbeFinishMoveto(pC);
    if( rc ) return rc;
  }else if( sqlite3BtreeCursorHasMoved(pC->uc.pCursor) ){
    rc = sqlite3VdbeHandleMovedCursor(pC);
    if( rc ) return rc;
  }
  if( pC->nullRow ) return SQLITE_OK;
  pCrsr = pC->uc.pCursor;
  *pnRec = sqlite3BtreePayloadSize(pCrsr);
  *paRec = (const u8*)sqlite3BtreePayloadFetch(pCrsr, &avail);
  if( avail<*pnRec ){
    u8 *a = sqlite3DbMallocZero(db, (u64)*pnRec + 16);
    *paRec = 0;
    if( a==0 ) return SQLITE_NOMEM_BKPT;
    rc = sqlite3BtreePayload(pCrsr, 0, *pnRec, a);
    if( rc ){
      sqlite3DbFree(db, a);
      return rc;
    }
    *paRec = a;
    *paFree = a;
  }
  return SQLITE_OK;
}

/* A record header's serial type at a: its bytes in the header, the type in
** *pT and the bytes of its value in *pLen. */
static inline u32 spliceType(const u8 *a, u32 *pT, u32 *pLen){
  if( a[0]<0x80 ){
    *pT = a[0];
    *pLen = sqlite3SmallTypeSizes[a[0]];
    return 1;
  }else{
    u32 n = sqlite3GetVarint32(a, pT);
    *pLen = (*pT-12)/2;
    return n;
  }
}

/* Where the one-byte types from aRec[idx] on stop, at end at most, their
** values' bytes added to *pOff (many at a time: sqlite_row_calls.c). */
static u32 spliceSmallTypes(const u8 *aRec, u32 nRec, u32 idx, u32 end, u64 *pOff);
/* OP_MakeRecord's room for a record and its header's size (appended) */
static int corvaneRecordStart(Vdbe*, i64, i64, Mem*, u8**, u8**);
/* The number of fields of a well-formed record of nRec bytes, or -1. Where
** each of the columns aSet lists stands ([count, columns in order]) goes to
** aPos: its type's place in the header, the type's bytes, its value's place
** in the record and the value's bytes. */
static int spliceFieldCount(const u8 *aRec, u32 nRec, const u32 *aSet, u32 *aPos){
  u32 nHdr, idx, j = 1, next = aSet[0] ? aSet[1] : 0xffffffff;
  u64 off;
  u32 n = 0;
  if( nRec==0 ) return -1;
  idx = getVarint32(aRec, nHdr);
  if( nHdr>nRec || nHdr<idx ) return -1;
  off = nHdr;
  while( idx<nHdr ){
    /* The one-byte types before the next set column (most of a row's), in
    ** a walk of their own */
    u32 start = idx, end = idx + (next-n < nHdr-idx ? next-n : nHdr-idx);
    u32 t, len, hs;
    idx = spliceSmallTypes(aRec, nRec, idx, end, &off);
    n += idx-start;
    if( idx>=nHdr ) break;
    hs = spliceType(&aRec[idx], &t, &len);
    if( n==next ){
      aPos[0] = idx;
      aPos[1] = hs;
      aPos[2] = (u32)off;
      aPos[3] = len;
      aPos += 4;
      next = ++j<=aSet[0] ? aSet[j] : 0xffffffff;
    }
    idx += hs;
    off += len;
    n++;
  }
  if( idx!=nHdr || off!=nRec || j<=aSet[0] ) return -1;
  return (int)n;
}

/* P4 lists the columns whose registers are set ([count, columns in order]);
** every other one is marked unset. Past the list, P4 keeps the row's size,
** its header's size and where the set columns stand, for OP_MakeRecord, and
** last whether the marks stand: nothing but the loads writes those registers
** (a statement's end frees nothing of a mark, as it holds no memory), so the
** next row or run spliced need not mark them again, until the loads run. */
static int spliceCheck(Vdbe *p, const VdbeOp *pOp, int *pbSplice){
  Mem *aReg = &p->aMem[pOp->p3];
  u32 *aSet = pOp->p4.ai;
  u32 *aKept = &aSet[aSet[0]+1];
  int nCol = pOp->p5;
  const u8 *aRec;
  u32 nRec = 0;
  u8 *aFree;
  int i, j;
  int rc = spliceRow(p->db, p->apCsr[pOp->p1], &aRec, &nRec, &aFree);
  *pbSplice = 0;
  if( rc ) return rc;
  if( aRec && spliceFieldCount(aRec, nRec, aSet, &aKept[2])==nCol ){
    aKept[0] = nRec;
    getVarint32(aRec, aKept[1]);
    if( !aKept[2+4*aSet[0]] ){
      for(j=1, i=0; j<=(int)aSet[0]+1; j++, i++){
        int iEnd = j<=(int)aSet[0] ? (int)aSet[j] : nCol;
        for(; i<iEnd; i++){
          Mem *pR = &aReg[i];
          if( VdbeMemDynamic(pR) ) sqlite3VdbeMemSetNull(pR);
          if( pR->szMalloc ){
            sqlite3DbNNFreeNN(p->db, pR->zMalloc);
            pR->szMalloc = 0;
          }
          pR->flags = MEM_Null|MEM_Zero;
        }
      }
      aKept[2+4*aSet[0]] = 1;
    }
    *pbSplice = 1;
  }else{
    aKept[2+4*aSet[0]] = 0;
  }
  sqlite3DbFree(p->db, aFree);
  return SQLITE_OK;
}

/* OP_MakeRecord's serial type of a value (after its affinity), with the
** bytes it takes in *pLen. */
static u32 spliceSerialType(Vdbe *p, Mem *pRec, u32 *pLen){
  if( pRec->flags & MEM_Null ){
    *pLen = 0;
    return 0;
  }else if( pRec->flags & (MEM_Int|MEM_IntReal) ){
    i64 i = pRec->u.i;
    u64 uu = i<0 ? ~i : i;
    if( uu<=127 ){
      if( (i&1)==i && p->minWriteFileFormat>=4 ){
        *pLen = 0;
        return 8+(u32)uu;
      }
      *pLen = 1;
      return 1;
    }else if( uu<=32767 ){
      *pLen = 2;
      return 2;
    }else if( uu<=8388607 ){
      *pLen = 3;
      return 3;
    }else if( uu<=2147483647 ){
      *pLen = 4;
      return 4;
    }else if( uu<=140737488355327LL ){
      *pLen = 6;
      return 5;
    }
    *pLen = 8;
    if( pRec->flags & MEM_IntReal ){
      pRec->u.r = (double)pRec->u.i;
      pRec->flags &= ~MEM_IntReal;
      pRec->flags |= MEM_Real;
      return 7;
    }
    return 6;
  }else if( pRec->flags & MEM_Real ){
    *pLen = 8;
    return 7;
  }
  *pLen = (u32)pRec->n;
  return ((u32)pRec->n*2) + 12 + ((pRec->flags & MEM_Str)!=0);
}

/* OP_MakeRecord's bytes of a value of the given serial type. */
static u8 *splicePut(u8 *zPayload, Mem *pRec, u32 serial_type){
  if( serial_type==0 || serial_type==8 || serial_type==9 ) return zPayload;
  if( serial_type<=7 ){
    u64 v;
    u32 i, len;
    if( serial_type==7 ){
      memcpy(&v, &pRec->u.r, sizeof(v));
      swapMixedEndianFloat(v);
    }else{
      v = pRec->u.i;
    }
    len = i = sqlite3SmallTypeSizes[serial_type];
    while( 1 ){
      zPayload[--i] = (u8)(v&0xFF);
      if( i==0 ) break;
      v >>= 8;
    }
    return zPayload + len;
  }
  if( pRec->n>0 ){
    memcpy(zPayload, pRec->z, pRec->n);
    zPayload += pRec->n;
  }
  return zPayload;
}

/* A value as OP_MakeRecord leaves a cell of a column of the given affinity
** (the pre-update hook, which comes after it, reads the cells), and its
** serial type, with the bytes it takes in *pLen. */
static u32 spliceAsRecorded(Vdbe *p, Mem *pMem, char aff, u32 *pLen){
  applyAffinity(pMem, aff, ENC(p->db));
  if( aff==SQLITE_AFF_REAL && (pMem->flags & MEM_Int) ){
    pMem->flags |= MEM_IntReal;
    pMem->flags &= ~(MEM_Int);
  }
  return spliceSerialType(p, pMem, pLen);
}

/* The bytes between two set columns: none at all between neighbours, which
** most set columns are. */
static inline u8 *spliceCopy(u8 *zOut, const u8 *zIn, u32 n){
  if( n==0 ) return zOut;
  memcpy(zOut, zIn, n);
  return zOut + n;
}

/* The most columns an update splices around (the statement is coded the
** usual way beyond). */
#define SPLICE_MAX_SET 64

/* OP_MakeRecord with P5, the address of its OP_SpliceCheck plus one: *pbDone
** is 0 when the check fell into the loads, and the usual record is made. */
static int spliceRecord(Vdbe *p, const VdbeOp *pOp, int *pbDone){
  sqlite3 *db = p->db;
  const u32 *aSet = p->aOp[pOp->p5-1].p4.ai;
  int nSet = (int)aSet[0];
  const u32 *aKept = &aSet[nSet+1];
  Mem *pData0 = &p->aMem[pOp->p1];
  int nField = pOp->p2;
  Mem *pOut = &p->aMem[pOp->p3];
  const char *zAff = pOp->p4.z;
  int nAff = zAff ? sqlite3Strlen30(zAff) : 0;
  u32 aType[SPLICE_MAX_SET], aLen[SPLICE_MAX_SET];  /* the set values' types and bytes */
  const u8 *aRec;
  u32 nRec = 0, nOldHdr, idx0, h, off, i;
  u8 *aFree = 0;
  u8 *zHdr, *zPayload;
  i64 nHdr, nData;
  int j, k, rc;

  /* The first column not set tells whether the loads ran */
  for(i=0, j=1; j<=nSet && aSet[j]==i; i++, j++){}
  *pbDone = 0;
  if( (int)i>=nField || !SPLICE_UNSET(&pData0[i]) ) return SQLITE_OK;
  *pbDone = 1;
  rc = spliceRow(db, p->apCsr[p->aOp[pOp->p5-1].p1], &aRec, &nRec, &aFree);
  if( rc ) return rc;
  if( aRec==0 || nSet>SPLICE_MAX_SET ) goto splice_corrupt;

  /* The set values, with the affinity OP_MakeRecord applies (the check kept
  ** where each stands in the old record: its type's place in the header and
  ** bytes there, its value's place and bytes) */
  idx0 = getVarint32(aRec, nOldHdr);
  if( nRec!=aKept[0] || nOldHdr!=aKept[1] ) goto splice_corrupt;
  nHdr = nOldHdr - idx0;
  nData = nRec - nOldHdr;
  for(k=0; k<nSet; k++){
    int c = aSet[k+1];
    const u32 *a = &aKept[2+4*k];
    Mem *pRec = &pData0[c];
    if( (pRec->flags & MEM_Zero) && sqlite3VdbeMemExpandBlob(pRec) ){
      rc = SQLITE_NOMEM_BKPT;
      goto splice_out;
    }
    aType[k] = spliceAsRecorded(p, pRec, c<nAff ? zAff[c] : SQLITE_AFF_BLOB, &aLen[k]);
    nHdr += sqlite3VarintLen(aType[k]) - (i64)a[1];
    nData += (i64)aLen[k] - a[3];
  }
  rc = corvaneRecordStart(p, nHdr, nData, pOut, &zHdr, &zPayload);
  if( rc ) goto splice_out;

  /* The old bytes between the set columns, and the set ones made anew */
  h = idx0;
  off = nOldHdr;
  for(k=0; k<nSet; k++){
    const u32 *a = &aKept[2+4*k];
    zHdr = spliceCopy(zHdr, aRec+h, a[0]-h);
    if( aType[k]<0x80 ){
      *(zHdr++) = (u8)aType[k];
    }else{
      zHdr += sqlite3PutVarint(zHdr, aType[k]);
    }
    h = a[0] + a[1];
    zPayload = spliceCopy(zPayload, aRec+off, a[2]-off);
    zPayload = splicePut(zPayload, &pData0[aSet[k+1]], aType[k]);
    off = a[2] + a[3];
  }
  memcpy(zHdr, aRec+h, nOldHdr-h);
  zHdr += nOldHdr-h;
  memcpy(zPayload, aRec+off, nRec-off);
  zPayload += nRec-off;
  assert( zPayload==(u8*)pOut->z + pOut->n );
  goto splice_out;

splice_corrupt:
  rc = SQLITE_CORRUPT_BKPT;
splice_out:
  sqlite3DbFree(db, aFree);
  return rc;
}
