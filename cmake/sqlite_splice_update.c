/*
** The new row of an UPDATE of a rowid table with no triggers, foreign keys,
** CHECK constraints or generated columns, that leaves eight or more columns as
** they were and can replace no other row, spliced from the old one (a replaced
** row moves the data cursor off this one; see OP_SpliceCheck): the values set are
** computed, the unchanged columns an index being updated needs are loaded, and
** the others are loaded only when the row cannot be spliced. Returns the address
** of the OP_SpliceCheck plus one, or 0 when the statement is to be coded the
** usual way, having coded nothing.
*/
static int updateSpliceCode(
  Parse *pParse,
  Table *pTab,
  ExprList *pChanges,
  int *aXRef,         /* aXRef[i]>=0: column i is set by pChanges->a[aXRef[i]] */
  int *aRegIdx,       /* Nonzero for each index being updated */
  int iDataCur,
  int regNew,
  int onError
){
  sqlite3 *db = pParse->db;
  Vdbe *v = pParse->pVdbe;
  Index *pIdx;
  char *zLeave;
  u32 *aSet;
  int i, k, nLeave = 0, addr;
  if( IsVirtual(pTab) || !HasRowid(pTab) || pTab->pCheck || (pTab->tabFlags & TF_Strict)!=0
   || (pTab->tabFlags & TF_HasGenerated)!=0 || pTab->nCol>2000
   || sqlite3VdbeCurrentAddr(v)>60000 ){
    return 0;
  }
  zLeave = sqlite3DbMallocRawNN(db, pTab->nCol+1);
  if( zLeave==0 ) return 0;
  for(i=0; i<pTab->nCol; i++){
    zLeave[i] = (i!=pTab->iPKey && aXRef[i]<0) ? '1' : '0';
  }
  zLeave[pTab->nCol] = 0;
  for(i=0, pIdx=pTab->pIndex; pIdx; pIdx=pIdx->pNext, i++){
    if( aRegIdx[i]==0 ) continue;
    if( pIdx->pPartIdxWhere || pIdx->aColExpr
     || (IsUniqueIndex(pIdx) && (onError==OE_Replace
                                 || (onError==OE_Default && pIdx->onError==OE_Replace))) ){
      sqlite3DbFree(db, zLeave);
      return 0;
    }
    for(k=0; k<pIdx->nColumn; k++){
      if( pIdx->aiColumn[k]>=0 ) zLeave[pIdx->aiColumn[k]] = '0';
    }
  }
  for(i=0; i<pTab->nCol; i++) nLeave += zLeave[i]=='1';
  if( nLeave<8 || pTab->nCol-nLeave>SPLICE_MAX_SET
   || (aSet = sqlite3DbMallocRawNN(db, sizeof(u32)*(5*(pTab->nCol-nLeave)+4)))==0 ){
    sqlite3DbFree(db, zLeave);
    return 0;
  }
  /* The set columns, then room for where the check finds them, and the
  ** check's note that no register is marked yet */
  aSet[5*(pTab->nCol-nLeave)+3] = 0;
  aSet[0] = 0;
  for(i=0; i<pTab->nCol; i++){
    if( zLeave[i]=='0' ) aSet[++aSet[0]] = i;
  }
  for(i=0, k=regNew; i<pTab->nCol; i++, k++){
    if( i==pTab->iPKey ){
      sqlite3VdbeAddOp2(v, OP_Null, 0, k);
    }else if( aXRef[i]>=0 ){
      sqlite3ExprCode(pParse, pChanges->a[aXRef[i]].pExpr, k);
    }else if( zLeave[i]=='0' ){
      sqlite3ExprCodeGetColumnOfTable(v, pTab, iDataCur, i, k);
    }
  }
  addr = sqlite3VdbeAddOp3(v, OP_SpliceCheck, iDataCur, 0, regNew);
  for(i=0, k=regNew; i<pTab->nCol; i++, k++){
    if( zLeave[i]=='1' ) sqlite3ExprCodeGetColumnOfTable(v, pTab, iDataCur, i, k);
  }
  sqlite3VdbeJumpHere(v, addr);
  sqlite3VdbeGetOp(v, addr)->p5 = (u16)pTab->nCol;
  sqlite3VdbeChangeP4(v, addr, (char*)aSet, P4_INTARRAY);
  sqlite3DbFree(db, zLeave);
  if( addr+1>0xffff ){
    /* Beyond OP_MakeRecord's P5: the loads always run, and the row is made
    ** again the usual way */
    sqlite3VdbeChangeToNoop(v, addr);
    return 0;
  }
  return addr+1;
}
