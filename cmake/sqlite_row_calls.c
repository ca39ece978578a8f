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
/*
** The set-up of corvane_update_rows for one table and list of set columns,
** kept between calls by a caller that writes them again and again: the
** table's checks, the set columns in order and the splice's frame, made
** under the schema (its generation and cookie, and the TEMP schema's, which
** may shadow the table or hold a trigger on it) and made again once it
** changed. What the checks found holds as long, a table left to the
** statement included. The cursor is the call's own: opened and closed by it.
*/
struct CorvaneRowFrame {
  sqlite3 *db;
  void (*xPreUpdate)(void*,sqlite3*,int,const char*,const char*,sqlite3_int64,sqlite3_int64);
  void *pPreUpdateArg;          /* the hook of the caller's, the only one allowed */
  char *zTab;                   /* the names below, in one block */
  int nSet;
  int aiCol[SPLICE_MAX_SET];
  const char *azCol[SPLICE_MAX_SET];
  Schema *apSchema[2];          /* the schemas it was made under; 0: none yet */
  int aGen[2], aCookie[2];
  int bByStatement;
  Table *pTab;
  int nCol;
  u8 aNotNull[SPLICE_MAX_SET];  /* by k */
  int aOrder[SPLICE_MAX_SET];   /* aOrder[j]: the k of the j-th set column by number */
  Mem *aMem;
  u32 *aSet;
  VdbeCursor *pC;
  BtCursor *pCur;
  Vdbe *v;
  VdbeOp aOp[2];
};
typedef struct CorvaneRowFrame CorvaneRowFrame;

/* The frame's parts made under the schema, released. They are the heap's,
** as a kept frame's would hold the connection's few lookaside slots that
** its statements' allocations come from. */
static void corvaneFrameClear(CorvaneRowFrame *F){
  int i;
  if( F->aMem ){
    for(i=0; i<=F->nCol; i++) sqlite3VdbeMemRelease(&F->aMem[i]);
  }
  sqlite3_free(F->aMem);
  sqlite3_free(F->aSet);
  sqlite3_free(F->pC);
  sqlite3_free(F->pCur);
  sqlite3_free(F->v);
  F->aMem = 0;
  F->aSet = 0;
  F->pC = 0;
  F->pCur = 0;
  F->v = 0;
  F->pTab = 0;
  F->nCol = 0;
  F->apSchema[0] = F->apSchema[1] = 0;
}

/* Whether the frame was made under the schemas as they are */
static int corvaneFrameHolds(const CorvaneRowFrame *F){
  sqlite3 *db = F->db;
  Schema *pMain = db->aDb[0].pSchema, *pTemp = db->nDb>1 ? db->aDb[1].pSchema : 0;
  return F->apSchema[0]==pMain && pMain!=0 && F->apSchema[1]==pTemp
      && F->aGen[0]==pMain->iGeneration && F->aCookie[0]==pMain->schema_cookie
      && (pTemp==0 || (F->aGen[1]==pTemp->iGeneration && F->aCookie[1]==pTemp->schema_cookie));
}

/* The checks of the table and its set columns, and the frame they allow;
** bByStatement where the statement might do more than splice. */
static void corvaneFrameMake(CorvaneRowFrame *F){
  sqlite3 *db = F->db;
  Schema *pTemp = db->nDb>1 ? db->aDb[1].pSchema : 0;
  Table *pTab;
  Index *pIdx;
  const int nSet = F->nSet;
  const int *aiCol = F->aiCol;
  int nCol, j, k;
  corvaneFrameClear(F);
  F->bByStatement = 1;
  pTab = sqlite3FindTable(db, F->zTab, 0);
  if( pTab==0 || pTab->pSchema!=db->aDb[0].pSchema || !IsOrdinaryTable(pTab) || !HasRowid(pTab)
   || pTab->pCheck || (pTab->tabFlags & (TF_Strict|TF_HasGenerated|TF_Readonly|TF_Shadow))!=0
   || sqlite3_strnicmp(pTab->zName, "sqlite_", 7)==0 || pTab->pTrigger
   || pTab->u.tab.pFKey || sqlite3FkReferences(pTab) || nSet>=pTab->nCol ){
    goto made;
  }
  nCol = pTab->nCol;
  for(k=0; k<nSet; k++){
    const Column *pCol;
    int c = aiCol[k];
    if( c<0 || c>=nCol || c==pTab->iPKey ) goto made;
    pCol = &pTab->aCol[c];
    if( sqlite3StrICmp(pCol->zCnName, F->azCol[k])!=0 || pCol->affinity==SQLITE_AFF_TEXT ) goto made;
    for(j=0; j<k; j++){
      if( aiCol[j]==c ) goto made;
    }
    F->aNotNull[k] = pCol->notNull!=0;
  }
  for(pIdx=pTab->pIndex; pIdx; pIdx=pIdx->pNext){
    if( pIdx->pPartIdxWhere || pIdx->aColExpr ) goto made;
    for(j=0; j<pIdx->nColumn; j++){
      for(k=0; k<nSet; k++){
        if( pIdx->aiColumn[j]==aiCol[k] ) goto made;
      }
    }
  }
  if( pTab->zColAff==0 ){
    pTab->zColAff = sqlite3TableAffinityStr(0, pTab);
    if( pTab->zColAff==0 ) return;  /* made again next time */
  }
  F->v = sqlite3MallocZero(sizeof(Vdbe));
  F->aMem = sqlite3MallocZero(sizeof(Mem)*(nCol+1));
  F->aSet = sqlite3Malloc(sizeof(u32)*(5*nSet+4));
  F->pC = sqlite3MallocZero(sizeof(VdbeCursor));
  F->pCur = sqlite3Malloc(sqlite3BtreeCursorSize());
  if( F->v==0 || F->aMem==0 || F->aSet==0 || F->pC==0 || F->pCur==0 ){
    corvaneFrameClear(F);
    return;  /* made again next time */
  }
  F->nCol = nCol;

  /* The frame: the new row's cells from aMem[0], the record in aMem[nCol],
  ** the check's list of the set columns in order (and its room after) */
  initMemArray(F->aMem, nCol+1, db, MEM_Null);
  F->aMem[nCol].db = 0;  /* the record's room from the heap too */
  F->aSet[0] = (u32)nSet;
  for(j=0; j<nSet; j++){
    int best = -1;
    for(k=0; k<nSet; k++){
      if( (j==0 || aiCol[k]>(int)F->aSet[j]) && (best<0 || aiCol[k]<aiCol[best]) ) best = k;
    }
    F->aSet[j+1] = (u32)aiCol[best];
    F->aOrder[j] = best;
  }
  F->aSet[5*nSet+3] = 0;
  F->pC->eCurType = CURTYPE_BTREE;
  F->pC->isTable = 1;
  F->pC->pgnoRoot = pTab->tnum;
  F->pC->uc.pCursor = F->pCur;
  memset(F->aOp, 0, sizeof(F->aOp));
  F->aOp[0].opcode = OP_SpliceCheck;
  F->aOp[0].p3 = 0;
  F->aOp[0].p4.ai = (int*)F->aSet;
  F->aOp[0].p5 = (u16)nCol;
  F->aOp[1].opcode = OP_MakeRecord;
  F->aOp[1].p1 = 0;
  F->aOp[1].p2 = pTab->nNVCol;
  F->aOp[1].p3 = nCol;
  F->aOp[1].p4.z = pTab->zColAff;
  F->aOp[1].p5 = 1;
  F->v->db = db;
  F->v->aOp = F->aOp;
  F->v->aMem = F->aMem;
  F->v->apCsr = &F->pC;
  F->pTab = pTab;
  F->bByStatement = 0;
made:
  F->apSchema[0] = db->aDb[0].pSchema;
  F->apSchema[1] = pTemp;
  F->aGen[0] = db->aDb[0].pSchema->iGeneration;
  F->aCookie[0] = db->aDb[0].pSchema->schema_cookie;
  F->aGen[1] = pTemp ? pTemp->iGeneration : 0;
  F->aCookie[1] = pTemp ? pTemp->schema_cookie : 0;
}

/*
** A frame for writing rows of table zTab (as the statement names it) by
** corvane_update_frame_rows: row r sets column aiCol[k] (named azCol[k]) to
** its k-th value, xPreUpdate being the connection's hook. 0 where out of
** memory or the set is empty or too long (the statement writes them).
*/
SQLITE_API CorvaneRowFrame *corvane_row_frame(
  sqlite3 *db,
  const char *zTab,
  int nSet,
  const int *aiCol,
  const char *const *azCol,
  void (*xPreUpdate)(void*,sqlite3*,int,const char*,const char*,sqlite3_int64,sqlite3_int64),
  void *pPreUpdateArg
){
  CorvaneRowFrame *F;
  u64 nName;
  char *z;
  int k;
  if( nSet<=0 || nSet>SPLICE_MAX_SET ) return 0;
  nName = strlen(zTab)+1;
  for(k=0; k<nSet; k++) nName += strlen(azCol[k])+1;
  F = sqlite3_malloc64(sizeof(*F));
  z = sqlite3_malloc64(nName);
  if( F==0 || z==0 ){
    sqlite3_free(F);
    sqlite3_free(z);
    return 0;
  }
  memset(F, 0, sizeof(*F));
  F->db = db;
  F->xPreUpdate = xPreUpdate;
  F->pPreUpdateArg = pPreUpdateArg;
  F->nSet = nSet;
  F->zTab = z;
  nName = strlen(zTab)+1;
  memcpy(z, zTab, nName);
  z += nName;
  for(k=0; k<nSet; k++){
    nName = strlen(azCol[k])+1;
    memcpy(z, azCol[k], nName);
    F->azCol[k] = z;
    F->aiCol[k] = aiCol[k];
    z += nName;
  }
  return F;
}

/* Frees a frame (before its connection closes) */
SQLITE_API void corvane_row_frame_free(CorvaneRowFrame *F){
  if( F==0 ) return;
  sqlite3_mutex_enter(F->db->mutex);
  corvaneFrameClear(F);
  sqlite3_mutex_leave(F->db->mutex);
  sqlite3_free(F->zTab);
  sqlite3_free(F);
}

/*
** corvane_update_rows on a frame: the rows' values in the frame's order of
** set columns. Returns as corvane_update_rows does.
*/
SQLITE_API int corvane_update_frame_rows(
  CorvaneRowFrame *F,
  int nRow,
  const sqlite3_int64 *aRowid,
  const int *aType,
  const sqlite3_int64 *aInt,
  const double *aReal,
  int *pnDone,
  unsigned char *aFound,
  const char **pzName
){
  sqlite3 *db = F->db;
  Btree *pBt;
  BtCursor *pCur = 0;
  VdbeCursor *pC;
  Vdbe *v;
  Mem *aMem;
  u32 *aSet;
  const int nSet = F->nSet;
  int iMeta = 0, nCol, i, j, k, r, rc = SQLITE_OK;
  i64 nFound = 0, nLast = -1;
  *pnDone = 0;
  if( nRow<=0 ) return SQLITE_OK;
  sqlite3_mutex_enter(db->mutex);
  pBt = db->aDb[0].pBt;
  if( !DbHasProperty(db, 0, DB_SchemaLoaded) || (db->mDbFlags & DBFLAG_SchemaChange)!=0
   || db->autoCommit || (db->flags & (SQLITE_QueryOnly|SQLITE_CorruptRdOnly))!=0
   || db->xPreUpdateCallback!=F->xPreUpdate || db->pPreUpdateArg!=F->pPreUpdateArg
   || db->xUpdateCallback!=0 || pBt==0 || sqlite3BtreeTxnState(pBt)!=SQLITE_TXN_WRITE
   || (db->nDb>1 && db->aDb[1].pSchema && sqliteHashFirst(&db->aDb[1].pSchema->trigHash)) ){
    goto by_statement;
  }
  if( !corvaneFrameHolds(F) ) corvaneFrameMake(F);
  if( F->bByStatement || F->pTab==0 ) goto by_statement;
  *pzName = F->pTab->zName;
  for(k=0; k<nSet; k++){
    if( F->aNotNull[k] ){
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

  /* As the statement's OP_Transaction (which opens the savepoints set since
  ** the last write) and OP_OpenWrite */
  rc = sqlite3BtreeBeginTrans(pBt, 1, &iMeta);
  if( rc!=SQLITE_OK || iMeta!=db->aDb[0].pSchema->schema_cookie ) goto by_statement;
  sqlite3BtreeCursorZero(F->pCur);
  if( sqlite3BtreeCursor(pBt, F->pTab->tnum, BTREE_WRCSR, 0, F->pCur)!=SQLITE_OK ) goto by_statement;
  pCur = F->pCur;
  pC = F->pC;
  pC->nullRow = 1;
  v = F->v;
  v->minWriteFileFormat = db->aDb[0].pSchema->file_format;
  aMem = F->aMem;
  aSet = F->aSet;
  nCol = F->nCol;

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
    rc = spliceCheck(v, &F->aOp[0], &bSplice);
    if( rc ) break;
    if( !bSplice ) break;
    for(j=0; j<nSet; j++){
      i64 at = (i64)r*nSet + F->aOrder[j];
      Mem *pM = &aMem[aSet[j+1]];
      if( aType[at]==SQLITE_INTEGER ){
        sqlite3VdbeMemSetInt64(pM, aInt[at]);
      }else if( aType[at]==SQLITE_FLOAT ){
        sqlite3VdbeMemSetDouble(pM, aReal[at]);
      }else{
        sqlite3VdbeMemSetNull(pM);
      }
    }
    rc = spliceRecord(v, &F->aOp[1], &bDone);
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
  if( pCur ) sqlite3BtreeCloseCursor(pCur);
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

/* The rows by a frame of their own */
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
  CorvaneRowFrame *F;
  int rc;
  *pnDone = 0;
  if( nRow<=0 ) return SQLITE_OK;
  F = corvane_row_frame(db, zTab, nSet, aiCol, azCol, xPreUpdate, pPreUpdateArg);
  if( F==0 ) return CORVANE_ROWS_BY_STATEMENT;
  rc = corvane_update_frame_rows(F, nRow, aRowid, aType, aInt, aReal, pnDone, aFound, pzName);
  corvane_row_frame_free(F);
  return rc;
}
