/*
** A row's values bound or read in one call instead of one call each: the
** statement is checked once for all, and the values are bound or read exactly
** as the calls one by one would. Appended after the library's own code, so
** that none of its functions moves (the build's profile matches them by line).
*/

/*
** Binds whole numbers to n parameters of a statement (aParam[k], counted from
** 1, takes aValue[k]) as sqlite3_bind_int64 binds each.
*/
SQLITE_API int corvane_bind_int64s(
  sqlite3_stmt *pStmt,
  int n,
  const int *aParam,
  const sqlite3_int64 *aValue
){
  Vdbe *p = (Vdbe*)pStmt;
  int k;
  if( n<=0 ) return SQLITE_OK;
  if( vdbeSafetyNotNull(p) ){
    return SQLITE_MISUSE_BKPT;
  }
  sqlite3_mutex_enter(p->db->mutex);
  if( p->eVdbeState!=VDBE_READY_STATE ){
    sqlite3Error(p->db, SQLITE_MISUSE);
    sqlite3_mutex_leave(p->db->mutex);
    sqlite3_log(SQLITE_MISUSE,
        "bind on a busy prepared statement: [%s]", p->zSql);
    return SQLITE_MISUSE_BKPT;
  }
  {
    /* Read once: the stores below could alias them. */
    Mem *aVar = p->aVar;
    const u32 nVar = (u32)p->nVar;
    const u32 expmask = p->expmask;
    for(k=0; k<n; k++){
      const u32 i = (u32)(aParam[k]-1);
      Mem *pVar;
      if( i>=nVar ){
        sqlite3Error(p->db, SQLITE_RANGE);
        sqlite3_mutex_leave(p->db->mutex);
        return SQLITE_RANGE;
      }
      pVar = &aVar[i];
      if( VdbeMemDynamic(pVar) || pVar->szMalloc ){
        sqlite3VdbeMemRelease(pVar);
      }
      pVar->u.i = aValue[k];
      pVar->flags = MEM_Int;
      if( expmask!=0 && (expmask & (i>=31 ? 0x80000000 : (u32)1<<i))!=0 ){
        p->expired = 1;
      }
    }
  }
  p->db->errCode = SQLITE_OK;
  sqlite3_mutex_leave(p->db->mutex);
  return SQLITE_OK;
}

/*
** The numbers of n columns of a statement's row from iFirst on, as
** sqlite3_column_value and then sqlite3_value_type, _int64 and _double give
** them: aType[k] the type, aInt[k] an integer's value, aReal[k] a real's (a
** text or blob is left to the caller). One call for a row's few dozen cells.
*/
SQLITE_API void corvane_column_numbers(
  sqlite3_stmt *pStmt,
  int iFirst,
  int n,
  int *aType,
  sqlite3_int64 *aInt,
  double *aReal
){
  Vdbe *pVm = (Vdbe*)pStmt;
  int k;
  if( n<=0 ) return;
  if( pVm==0 || pVm->pResultSet==0 || iFirst<0 || iFirst+n>pVm->nResColumn ){
    for(k=0; k<n; k++){
      sqlite3_value *v = sqlite3_column_value(pStmt, iFirst+k);
      aType[k] = sqlite3_value_type(v);
      if( aType[k]==SQLITE_INTEGER ) aInt[k] = sqlite3_value_int64(v);
      else if( aType[k]==SQLITE_FLOAT ) aReal[k] = sqlite3_value_double(v);
    }
    return;
  }
  sqlite3_mutex_enter(pVm->db->mutex);
  {
    Mem *a = &pVm->pResultSet[iFirst];
    for(k=0; k<n; k++){
      Mem *pOut = &a[k];
      int t;
      if( pOut->flags&MEM_Static ){
        pOut->flags &= ~MEM_Static;
        pOut->flags |= MEM_Ephem;
      }
      aType[k] = t = sqlite3_value_type((sqlite3_value*)pOut);
      if( t==SQLITE_INTEGER ) aInt[k] = sqlite3VdbeIntValue(pOut);
      else if( t==SQLITE_FLOAT ) aReal[k] = sqlite3VdbeRealValue(pOut);
    }
  }
  pVm->rc = sqlite3ApiExit(pVm->db, pVm->rc);
  sqlite3_mutex_leave(pVm->db->mutex);
}

/*
** Rows of a rowid table written in place by rowid, each as the statement
** "UPDATE t SET c1 = ?, ... WHERE rowid = ?" run for it writes it, in one call
** with one cursor and no statement: the record is spliced from the old one by
** OP_SpliceCheck's and OP_MakeRecord's own code (on a frame of its own that
** holds just what they read) and the cell written as that statement's
** OP_Insert writes it. Row r sets column aiCol[k] (named azCol[k], as the
** statement names it) to the value aType[r*nSet+k]
** names (SQLITE_INTEGER: aInt, SQLITE_FLOAT: aReal, SQLITE_NULL) as a bound
** value of that type, with the column's affinity.
**
** Returns CORVANE_ROWS_BY_STATEMENT, having done nothing, where the statement
** might do anything more (a trigger, a foreign key, a check, an index or
** affinity of a set column, another hook) or the table is not the statement's.
** Else aFound[r] tells for the rows before *pnDone whether the row was there
** (and written): SQLITE_OK with *pnDone short of nRow where that row's record
** cannot be spliced (the statement writes it); an error code where a write
** failed, as the statement's run would have ended (the failing row included
** in *pnDone, found when the statement's pre-update hook would have run).
*/
#define CORVANE_ROWS_BY_STATEMENT (-1)

/*
** sqlite3BtreeTableMoveto's finding of the row of key iKey where it is found
** further on the leaf the cursor is on (the rows come in key order, most a
** few apart): the cursor is left on the cell the seek from the root finds, in
** the state it leaves, with the same pages above. Returns 0 where the row is
** not there, for the seek to say.
*/
static int corvaneFoundOnLeaf(BtCursor *pCur, i64 iKey){
  MemPage *pPage = pCur->pPage;
  int lwr, upr, idx;
  if( pCur->eState!=CURSOR_VALID || (pCur->curFlags & BTCF_ValidNKey)==0
   || pCur->info.nKey>=iKey || !pPage->leaf || !pPage->intKeyLeaf ){
    return 0;
  }
  lwr = pCur->ix+1;
  upr = pPage->nCell-1;
  idx = lwr;  /* the next row first */
  while( lwr<=upr ){
    u8 *pCell = findCellPastPtr(pPage, idx);
    i64 nCellKey;
    while( 0x80<=*(pCell++) ){
      if( pCell>=pPage->aDataEnd ) return 0;
    }
    getVarint(pCell, (u64*)&nCellKey);
    if( nCellKey<iKey ){
      lwr = idx+1;
    }else if( nCellKey>iKey ){
      upr = idx-1;
    }else{
      pCur->ix = (u16)idx;
      pCur->info.nKey = nCellKey;
      pCur->info.nSize = 0;
      pCur->curFlags &= ~(BTCF_AtLast|BTCF_ValidOvfl);
      return 1;
    }
    idx = (lwr+upr)>>1;
  }
  return 0;
}
SQLITE_API int corvane_update_rows(
  sqlite3 *db,
  const char *zTab,
  int nSet,
  const int *aiCol,
  const char *const *azCol,
  int nRow,
  const sqlite3_int64 *aRowid,
  const int *aType,
  const sqlite3_int64 *aInt,
  const double *aReal,
  void (*xPreUpdate)(void*,sqlite3*,int,const char*,const char*,sqlite3_int64,sqlite3_int64),
  void *pPreUpdateArg,
  int *pnDone,
  unsigned char *aFound,
  const char **pzName
){
  Table *pTab;
  Index *pIdx;
  Btree *pBt;
  BtCursor *pCur = 0;
  VdbeCursor *pC = 0;
  Vdbe *v = 0;
  Mem *aMem = 0;
  VdbeOp aOp[2];
  u32 *aSet = 0;
  int aOrder[SPLICE_MAX_SET];  /* aOrder[j]: the k of the j-th set column by number */
  int iMeta = 0, nCol, i, j, k, r, rc = SQLITE_OK;
  i64 nFound = 0, nLast = -1;
  *pnDone = 0;
  if( nRow<=0 ) return SQLITE_OK;
  if( nSet<=0 || nSet>SPLICE_MAX_SET ) return CORVANE_ROWS_BY_STATEMENT;
  sqlite3_mutex_enter(db->mutex);
  pBt = db->aDb[0].pBt;
  pTab = DbHasProperty(db, 0, DB_SchemaLoaded) && (db->mDbFlags & DBFLAG_SchemaChange)==0
         ? sqlite3FindTable(db, zTab, 0) : 0;
  if( db->autoCommit || (db->flags & (SQLITE_QueryOnly|SQLITE_CorruptRdOnly))!=0
   || db->xPreUpdateCallback!=xPreUpdate || db->pPreUpdateArg!=pPreUpdateArg
   || db->xUpdateCallback!=0 || pBt==0 || sqlite3BtreeTxnState(pBt)!=SQLITE_TXN_WRITE
   || pTab==0 || pTab->pSchema!=db->aDb[0].pSchema || !IsOrdinaryTable(pTab) || !HasRowid(pTab)
   || pTab->pCheck || (pTab->tabFlags & (TF_Strict|TF_HasGenerated|TF_Readonly|TF_Shadow))!=0
   || sqlite3_strnicmp(pTab->zName, "sqlite_", 7)==0 || pTab->pTrigger
   || (db->nDb>1 && db->aDb[1].pSchema && sqliteHashFirst(&db->aDb[1].pSchema->trigHash))
   || pTab->u.tab.pFKey || sqlite3FkReferences(pTab) || nSet>=pTab->nCol ){
    goto by_statement;
  }
  nCol = pTab->nCol;
  for(k=0; k<nSet; k++){
    const Column *pCol;
    int c = aiCol[k];
    if( c<0 || c>=nCol || c==pTab->iPKey ) goto by_statement;
    pCol = &pTab->aCol[c];
    if( sqlite3StrICmp(pCol->zCnName, azCol[k])!=0 || pCol->affinity==SQLITE_AFF_TEXT ) goto by_statement;
    for(j=0; j<k; j++){
      if( aiCol[j]==c ) goto by_statement;
    }
    if( pCol->notNull ){
      for(r=0; r<nRow; r++){
        i64 at = (i64)r*nSet+k;
        if( aType[at]==SQLITE_NULL || (aType[at]==SQLITE_FLOAT && sqlite3IsNaN(aReal[at])) ){
          goto by_statement;
        }
      }
    }
  }
  for(i=0; i<nRow*nSet; i++){
    if( aType[i]!=SQLITE_INTEGER && aType[i]!=SQLITE_FLOAT && aType[i]!=SQLITE_NULL ){
      goto by_statement;
    }
  }
  for(pIdx=pTab->pIndex; pIdx; pIdx=pIdx->pNext){
    if( pIdx->pPartIdxWhere || pIdx->aColExpr ) goto by_statement;
    for(j=0; j<pIdx->nColumn; j++){
      for(k=0; k<nSet; k++){
        if( pIdx->aiColumn[j]==aiCol[k] ) goto by_statement;
      }
    }
  }
  if( pTab->zColAff==0 ){
    pTab->zColAff = sqlite3TableAffinityStr(0, pTab);
    if( pTab->zColAff==0 ) goto by_statement;
  }

  /* As the statement's OP_Transaction (which opens the savepoints set since
  ** the last write) and OP_OpenWrite */
  rc = sqlite3BtreeBeginTrans(pBt, 1, &iMeta);
  if( rc!=SQLITE_OK || iMeta!=db->aDb[0].pSchema->schema_cookie ) goto by_statement;
  v = sqlite3DbMallocZero(db, sizeof(Vdbe));
  aMem = sqlite3DbMallocZero(db, sizeof(Mem)*(nCol+1));
  aSet = sqlite3DbMallocRawNN(db, sizeof(u32)*(5*nSet+4));
  pC = sqlite3DbMallocZero(db, sizeof(VdbeCursor));
  pCur = sqlite3DbMallocRawNN(db, sqlite3BtreeCursorSize());
  if( v==0 || aMem==0 || aSet==0 || pC==0 || pCur==0 ) goto by_statement;
  sqlite3BtreeCursorZero(pCur);
  if( sqlite3BtreeCursor(pBt, pTab->tnum, BTREE_WRCSR, 0, pCur)!=SQLITE_OK ){
    sqlite3DbFree(db, pCur);
    pCur = 0;
    goto by_statement;
  }

  /* The frame: the new row's cells from aMem[0], the record in aMem[nCol],
  ** the check's list of the set columns in order (and its room after) */
  initMemArray(aMem, nCol+1, db, MEM_Null);
  aSet[0] = (u32)nSet;
  for(j=0; j<nSet; j++){
    int best = -1;
    for(k=0; k<nSet; k++){
      if( (j==0 || aiCol[k]>(int)aSet[j]) && (best<0 || aiCol[k]<aiCol[best]) ) best = k;
    }
    aSet[j+1] = (u32)aiCol[best];
    aOrder[j] = best;
  }
  aSet[5*nSet+3] = 0;
  pC->eCurType = CURTYPE_BTREE;
  pC->isTable = 1;
  pC->nullRow = 1;
  pC->pgnoRoot = pTab->tnum;
  pC->uc.pCursor = pCur;
  memset(aOp, 0, sizeof(aOp));
  aOp[0].opcode = OP_SpliceCheck;
  aOp[0].p3 = 0;
  aOp[0].p4.ai = (int*)aSet;
  aOp[0].p5 = (u16)nCol;
  aOp[1].opcode = OP_MakeRecord;
  aOp[1].p1 = 0;
  aOp[1].p2 = pTab->nNVCol;
  aOp[1].p3 = nCol;
  aOp[1].p4.z = pTab->zColAff;
  aOp[1].p5 = 1;
  v->db = db;
  v->aOp = aOp;
  v->aMem = aMem;
  v->apCsr = &pC;
  v->minWriteFileFormat = db->aDb[0].pSchema->file_format;

  for(r=0; r<nRow; r++){
    int res = 0, bSplice = 0, bDone = 0;
    BtreePayload x;
    aFound[r] = 0;
    if( !corvaneFoundOnLeaf(pCur, aRowid[r]) ){
      rc = sqlite3BtreeTableMoveto(pCur, aRowid[r], 0, &res);
      if( rc ) break;
    }
    pC->nullRow = 0;
    if( res!=0 ){
      nLast = 0;
      continue;
    }
    rc = spliceCheck(v, &aOp[0], &bSplice);
    if( rc ) break;
    if( !bSplice ) break;
    for(j=0; j<nSet; j++){
      i64 at = (i64)r*nSet + aOrder[j];
      Mem *pM = &aMem[aSet[j+1]];
      if( aType[at]==SQLITE_INTEGER ){
        sqlite3VdbeMemSetInt64(pM, aInt[at]);
      }else if( aType[at]==SQLITE_FLOAT ){
        sqlite3VdbeMemSetDouble(pM, aReal[at]);
      }else{
        sqlite3VdbeMemSetNull(pM);
      }
    }
    rc = spliceRecord(v, &aOp[1], &bDone);
    if( rc ) break;
    if( !bDone ) break;
    aFound[r] = 1;
    x.pKey = 0;
    x.nKey = aRowid[r];
    x.pData = aMem[nCol].z;
    x.nData = aMem[nCol].n;
    x.nZero = 0;
    x.aMem = 0;
    x.nMem = 0;
    rc = sqlite3BtreeInsert(pCur, &x, 0, 0);
    if( rc ) break;
    nFound++;
    nLast = 1;
  }
  *pnDone = rc ? r+1 : r;
  if( rc ){
    /* As the statement's run ends on the error */
    if( db->mallocFailed ) rc = SQLITE_NOMEM_BKPT;
    else if( rc==SQLITE_IOERR_CORRUPTFS ) rc = SQLITE_CORRUPT_BKPT;
    sqlite3SystemError(db, rc);
    nLast = 0;
  }
  /* Each run sets the count of the changes of the last */
  if( nLast>=0 ){
    db->nChange = nLast;
    db->nTotalChange += nFound;
  }
  goto done;

by_statement:
  rc = CORVANE_ROWS_BY_STATEMENT;
done:
  if( pCur ){
    sqlite3BtreeCloseCursor(pCur);
    sqlite3DbFree(db, pCur);
  }
  if( aMem ){
    for(i=0; i<=nCol; i++) sqlite3VdbeMemRelease(&aMem[i]);
  }
  sqlite3DbFree(db, aMem);
  sqlite3DbFree(db, aSet);
  sqlite3DbFree(db, pC);
  sqlite3DbFree(db, v);
  if( pTab ) *pzName = pTab->zName;
  if( rc>0 ){
    int m = rc & 0xff;
    if( m==SQLITE_NOMEM || m==SQLITE_IOERR || m==SQLITE_FULL ){
      sqlite3RollbackAll(db, SQLITE_ABORT_ROLLBACK);
      sqlite3CloseSavepoints(db);
      db->autoCommit = 1;
    }
    if( rc==SQLITE_CORRUPT && db->autoCommit==0 ) db->flags |= SQLITE_CorruptRdOnly;
    sqlite3Error(db, rc);
    if( rc==SQLITE_NOMEM ) sqlite3OomFault(db);
  }
  sqlite3_mutex_leave(db->mutex);
  return rc;
}
