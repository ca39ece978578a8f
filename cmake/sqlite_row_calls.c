/*
** Rows written in one call instead of a statement's run for each, exactly as
** the statement would write them. Appended after the library's own code, so
** that none of its functions moves (the build's profile matches them by line).
*/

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
** Whether the connection is where rows can be written as a statement in the
** write transaction open would write them, with no other hook to run and no
** TEMP trigger that might fire.
*/
static int corvaneMayWrite(
  sqlite3 *db,
  void (*xPreUpdate)(void*,sqlite3*,int,const char*,const char*,sqlite3_int64,sqlite3_int64),
  void *pPreUpdateArg
){
  Btree *pBt = db->aDb[0].pBt;
  return DbHasProperty(db, 0, DB_SchemaLoaded) && (db->mDbFlags & DBFLAG_SchemaChange)==0
      && !db->autoCommit && (db->flags & (SQLITE_QueryOnly|SQLITE_CorruptRdOnly))==0
      && db->xPreUpdateCallback==xPreUpdate && db->pPreUpdateArg==pPreUpdateArg
      && db->xUpdateCallback==0 && pBt!=0 && sqlite3BtreeTxnState(pBt)==SQLITE_TXN_WRITE
      && !(db->nDb>1 && db->aDb[1].pSchema && sqliteHashFirst(&db->aDb[1].pSchema->trigHash));
}

/* Whether the main database's table takes rows with no trigger, foreign
** key or check to run (what holds while its schema does). */
static int corvaneTableWritable(sqlite3 *db, Table *pTab){
  return pTab!=0 && pTab->pSchema==db->aDb[0].pSchema && IsOrdinaryTable(pTab) && HasRowid(pTab)
      && pTab->pCheck==0 && (pTab->tabFlags & (TF_Strict|TF_HasGenerated|TF_Readonly|TF_Shadow))==0
      && sqlite3_strnicmp(pTab->zName, "sqlite_", 7)!=0 && pTab->pTrigger==0
      && pTab->u.tab.pFKey==0 && sqlite3FkReferences(pTab)==0;
}

/*
** The main database's table of the name, where its rows can be written as a
** statement in the write transaction open would write them; else 0.
*/
static Table *corvaneRowTable(
  sqlite3 *db,
  const char *zTab,
  void (*xPreUpdate)(void*,sqlite3*,int,const char*,const char*,sqlite3_int64,sqlite3_int64),
  void *pPreUpdateArg
){
  Table *pTab;
  if( !corvaneMayWrite(db, xPreUpdate, pPreUpdateArg) ) return 0;
  pTab = sqlite3FindTable(db, zTab, 0);
  return corvaneTableWritable(db, pTab) ? pTab : 0;
}

/* A failed write's code as the statement's run ends on it. */
static int corvaneRunError(sqlite3 *db, int rc){
  if( db->mallocFailed ) rc = SQLITE_NOMEM_BKPT;
  else if( rc==SQLITE_IOERR_CORRUPTFS ) rc = SQLITE_CORRUPT_BKPT;
  sqlite3SystemError(db, rc);
  return rc;
}

/* A cursor of the call's own closed and freed (none: nothing). */
static void corvaneCloseCursor(sqlite3 *db, BtCursor *pCur){
  if( pCur==0 ) return;
  sqlite3BtreeCloseCursor(pCur);
  sqlite3DbFree(db, pCur);
}

/*
** The end of a call that wrote rows as a statement: an error ends it as the
** statement's run would have ended (the transaction rolled back where the
** statement rolls it back).
*/
static void corvaneRowsEnd(sqlite3 *db, int rc){
  int m = rc & 0xff;
  if( rc<=0 ) return;
  if( m==SQLITE_NOMEM || m==SQLITE_IOERR || m==SQLITE_FULL ){
    sqlite3RollbackAll(db, SQLITE_ABORT_ROLLBACK);
    sqlite3CloseSavepoints(db);
    db->autoCommit = 1;
  }
  if( rc==SQLITE_CORRUPT && db->autoCommit==0 ) db->flags |= SQLITE_CorruptRdOnly;
  sqlite3Error(db, rc);
  if( rc==SQLITE_NOMEM ) sqlite3OomFault(db);
}

/* The schemas, main's and TEMP's, a kept set-up is made under: taken, and
** whether they are still those (the generation and cookie of each) */
static void corvaneSchemaTake(sqlite3 *db, Schema **apSchema, int *aGen, int *aCookie);
static int corvaneSchemaHolds(sqlite3 *db, Schema *const *apSchema, const int *aGen, const int *aCookie);
/* zTab and the n names of azCol copied into one block of the heap, zTab
** first (the block's start): azOut[k] the copy of azCol[k], aiOut[k] the
** column aiCol[k]. 0 where out of memory. */
static char *corvaneNamesCopy(const char *zTab, int n, const char *const *azCol, const int *aiCol,
                              const char **azOut, int *aiOut);

/*
** What a kept frame is for, at the head of both kinds: the connection, the
** hook of the caller's (the only one allowed), and the table and columns as
** the caller named them, copied.
*/
typedef struct CorvaneFrameHead CorvaneFrameHead;
struct CorvaneFrameHead {
  sqlite3 *db;
  void (*xPreUpdate)(void*,sqlite3*,int,const char*,const char*,sqlite3_int64,sqlite3_int64);
  void *pPreUpdateArg;
  char *zTab;                   /* the names, in one block */
  int n;                        /* the columns named */
  int *aiCol;                   /* their numbers and names, after the frame */
  const char **azCol;
};

/* A frame of nByte bytes beginning with its head, zeroed but for the head;
** 0 where out of memory. */
static void *corvaneFrameNew(
  u64 nByte,
  sqlite3 *db,
  const char *zTab,
  int n,
  const int *aiCol,
  const char *const *azCol,
  void (*xPreUpdate)(void*,sqlite3*,int,const char*,const char*,sqlite3_int64,sqlite3_int64),
  void *pPreUpdateArg
){
  CorvaneFrameHead *H = sqlite3_malloc64(nByte + (sizeof(char*)+sizeof(int))*(u64)n);
  if( H==0 ) return 0;
  memset(H, 0, nByte);
  H->azCol = (const char**)((u8*)H + nByte);
  H->aiCol = (int*)&H->azCol[n];
  H->zTab = corvaneNamesCopy(zTab, n, azCol, aiCol, H->azCol, H->aiCol);
  if( H->zTab==0 ){
    sqlite3_free(H);
    return 0;
  }
  H->db = db;
  H->xPreUpdate = xPreUpdate;
  H->pPreUpdateArg = pPreUpdateArg;
  H->n = n;
  return H;
}

/* Frees a frame by its head, once its parts made under the schema are
** released */
static void corvaneFrameDelete(CorvaneFrameHead *H){
  sqlite3_free(H->zTab);
  sqlite3_free(H);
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
  CorvaneFrameHead h;           /* first: a frame is made and freed by its head */
  Schema *apSchema[2];          /* the schemas it was made under; 0: none yet */
  int aGen[2], aCookie[2];
  int bByStatement;
  Table *pTab;
  int nCol;
  u8 aNotNull[SPLICE_MAX_SET];  /* by k */
  int aOrder[SPLICE_MAX_SET];   /* aOrder[j]: the k of the j-th set column by number */
  char aAff[SPLICE_MAX_SET];    /* aAff[j]: the j-th set column's affinity */
  Mem *aMem;
  u32 *aSet;
  VdbeCursor *pC;
  BtCursor *pCur;
  Vdbe *v;
  VdbeOp aOp[2];
  int nAff;                     /* the length of the table's affinities */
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
  return corvaneSchemaHolds(F->h.db, F->apSchema, F->aGen, F->aCookie);
}

/* The checks of the table and its set columns, and the frame they allow;
** bByStatement where the statement might do more than splice. */
static void corvaneFrameMake(CorvaneRowFrame *F){
  sqlite3 *db = F->h.db;
  Table *pTab;
  Index *pIdx;
  const int nSet = F->h.n;
  const int *aiCol = F->h.aiCol;
  int nCol, j, k;
  corvaneFrameClear(F);
  F->bByStatement = 1;
  pTab = sqlite3FindTable(db, F->h.zTab, 0);
  if( !corvaneTableWritable(db, pTab) || nSet>=pTab->nCol ) goto made;
  nCol = pTab->nCol;
  for(k=0; k<nSet; k++){
    const Column *pCol;
    int c = aiCol[k];
    if( c<0 || c>=nCol || c==pTab->iPKey ) goto made;
    pCol = &pTab->aCol[c];
    if( sqlite3StrICmp(pCol->zCnName, F->h.azCol[k])!=0 || pCol->affinity==SQLITE_AFF_TEXT ) goto made;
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
  F->nAff = sqlite3Strlen30(pTab->zColAff);
  for(j=0; j<nSet; j++){
    int c = (int)F->aSet[j+1];
    F->aAff[j] = c<F->nAff ? pTab->zColAff[c] : SQLITE_AFF_BLOB;
  }
  F->v->db = db;
  F->v->aOp = F->aOp;
  F->v->aMem = F->aMem;
  F->v->apCsr = &F->pC;
  F->pTab = pTab;
  F->bByStatement = 0;
made:
  corvaneSchemaTake(db, F->apSchema, F->aGen, F->aCookie);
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
  if( nSet<=0 || nSet>SPLICE_MAX_SET ) return 0;
  return corvaneFrameNew(sizeof(CorvaneRowFrame), db, zTab, nSet, aiCol, azCol, xPreUpdate, pPreUpdateArg);
}

/* Frees a frame (before its connection closes) */
SQLITE_API void corvane_row_frame_free(CorvaneRowFrame *F){
  if( F==0 ) return;
  sqlite3_mutex_enter(F->h.db->mutex);
  corvaneFrameClear(F);
  sqlite3_mutex_leave(F->h.db->mutex);
  corvaneFrameDelete(&F->h);
}

/* Row r's values into the frame's cells of the set columns. */
static void corvaneFrameValues(
  CorvaneRowFrame *F,
  int r,
  const int *aType,
  const sqlite3_int64 *aInt,
  const double *aReal
){
  const int nSet = F->h.n;
  int j;
  for(j=0; j<nSet; j++){
    i64 at = (i64)r*nSet + F->aOrder[j];
    Mem *pM = &F->aMem[F->aSet[j+1]];
    if( aType[at]==SQLITE_INTEGER ){
      sqlite3VdbeMemSetInt64(pM, aInt[at]);
    }else if( aType[at]==SQLITE_FLOAT ){
      sqlite3VdbeMemSetDouble(pM, aReal[at]);
    }else{
      sqlite3VdbeMemSetNull(pM);
    }
  }
}

static inline u32 corvaneIntType(i64 i, int bFormat4, u32 *pLen);

/* The serial type OP_MakeRecord gives a value bound as aType says (aInt or
** aReal) in a column of affinity aff, as corvaneFrameValues's cell after
** spliceAsRecorded: the bytes it takes in *pLen, their value in *pV (the
** last byte its lowest). */
static inline u32 corvaneSetType(int eType, i64 iVal, double rVal, char aff, int bFormat4, u64 *pV, u32 *pLen){
  i64 i;
  if( eType==SQLITE_INTEGER ){
    i = iVal;
  }else if( eType!=SQLITE_FLOAT || sqlite3IsNaN(rVal) ){
    *pLen = 0;
    return 0;
  }else{
    /* A whole number within range takes a numeric affinity as an integer */
    if( aff<SQLITE_AFF_NUMERIC ) goto as_real;
    i = doubleToInt64(rVal);
    if( rVal!=i || i<=SMALLEST_INT64 || i>=LARGEST_INT64 ) goto as_real;
  }
  /* A REAL column's whole number too wide for six bytes goes as the real */
  if( aff==SQLITE_AFF_REAL && (i>140737488355327LL || i<-140737488355328LL) ){
    rVal = (double)i;
    goto as_real;
  }
  *pV = (u64)i;
  return corvaneIntType(i, bFormat4, pLen);
as_real:
  memcpy(pV, &rVal, sizeof(*pV));
  swapMixedEndianFloat(*pV);
  *pLen = 8;
  return 7;
}

/*
** Row r's set values (as spliceCheck left the row under the cursor) written
** into the row's cell where each takes as many bytes as the old one, header
** and value: the record keeps its length and every other byte, so this is
** the cell sqlite3BtreeInsert's overwrite of a cell of the same size leaves,
** its page written only where a byte differs. The values are typed straight
** from the row's arrays, the frame's cells left as they were. *pbDone is 0,
** nothing written, where the record must be made anew: a value of another
** length, a row on overflow pages, or what the insert does more (another
** cursor on the table to save, an incremental blob to invalidate).
*/
static int corvaneSetInPlace(
  CorvaneRowFrame *F,
  BtCursor *pCur,
  i64 iKey,
  int r,
  const int *aType,
  const sqlite3_int64 *aInt,
  const double *aReal,
  int *pbDone
){
  const u32 *aSet = F->aSet;
  const int nSet = (int)aSet[0];
  const u32 *aKept = &aSet[nSet+1];
  const int bFormat4 = F->v->minWriteFileFormat>=4;
  const i64 base = (i64)r*nSet;
  MemPage *pPage = pCur->pPage;
  u8 *aRec = pCur->info.pPayload;
  u64 aV[SPLICE_MAX_SET];
  u8 aT[SPLICE_MAX_SET];
  u32 i;
  int k, bDiffer = 0;
  *pbDone = 0;
  if( (pCur->curFlags & BTCF_Multiple) || pCur->pBtree->hasIncrblobCur
   || pCur->eState!=CURSOR_VALID || (pCur->curFlags & BTCF_ValidNKey)==0 || pCur->info.nKey!=iKey
   || pCur->info.nSize==0 || pCur->info.nLocal!=pCur->info.nPayload || pCur->info.nPayload!=aKept[0]
   || aRec + pCur->info.nLocal > pPage->aDataEnd || aRec < pPage->aData + pPage->cellOffset ){
    return SQLITE_OK;
  }
  for(k=0; k<nSet; k++){
    const u32 *a = &aKept[2+4*k];
    const i64 at = base + F->aOrder[k];
    u32 len, t = corvaneSetType(aType[at], aInt[at], aReal[at], F->aAff[k], bFormat4, &aV[k], &len);
    u64 x = aV[k];
    if( a[1]!=1 || t>=0x80 || len!=a[3] ) return SQLITE_OK;
    aT[k] = (u8)t;
    bDiffer |= aRec[a[0]]!=(u8)t;
    for(i=len; i>0; i--){
      bDiffer |= aRec[a[2]+i-1]!=(u8)x;
      x >>= 8;
    }
  }
  *pbDone = 1;
  if( !bDiffer ) return SQLITE_OK;
  {
    int rc = sqlite3PagerWrite(pPage->pDbPage);
    if( rc ) return rc;
  }
  for(k=0; k<nSet; k++){
    const u32 *a = &aKept[2+4*k];
    u64 x = aV[k];
    aRec[a[0]] = aT[k];
    for(i=a[3]; i>0; i--){
      aRec[a[2]+i-1] = (u8)x;
      x >>= 8;
    }
  }
  return SQLITE_OK;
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
  sqlite3 *db = F->h.db;
  Btree *pBt;
  BtCursor *pCur = 0;
  VdbeCursor *pC;
  Vdbe *v;
  Mem *aMem;
  const int nSet = F->h.n;
  int iMeta = 0, nCol, i, k, r, rc = SQLITE_OK;
  i64 nFound = 0, nLast = -1;
  *pnDone = 0;
  if( nRow<=0 ) return SQLITE_OK;
  sqlite3_mutex_enter(db->mutex);
  pBt = db->aDb[0].pBt;
  if( !corvaneMayWrite(db, F->h.xPreUpdate, F->h.pPreUpdateArg) ) goto by_statement;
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
    rc = corvaneSetInPlace(F, pCur, aRowid[r], r, aType, aInt, aReal, &bDone);
    aFound[r] = (unsigned char)bDone;
    if( rc ) break;
    if( bDone ){
      nFound++;
      nLast = 1;
      continue;
    }
    /* The record made of the values in the frame's cells */
    corvaneFrameValues(F, r, aType, aInt, aReal);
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
    rc = corvaneRunError(db, rc);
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
  corvaneRowsEnd(db, rc);
  sqlite3_mutex_leave(db->mutex);
  return rc;
}

/*
** Rows appended to a rowid table, each as the statement
** "INSERT INTO t (c1, ...) VALUES (?, ...), (?, ...) ..." of those rows writes
** it, in one call with no statement: the table's and each index's records
** made as OP_Affinity and OP_MakeRecord make them, the rowid taken as
** OP_NewRowid takes it, the cells inserted as OP_IdxInsert and OP_Insert insert
** them, and an AUTOINCREMENT table's sqlite_sequence row written at the end as
** the statement's end writes it. Row r gives column aiCol[k] (named azCol[k],
** as the statement names it) the value aType[r*nGiven+k] names (SQLITE_INTEGER:
** aInt, SQLITE_FLOAT: aReal, SQLITE_TEXT: the anText[] bytes at azText[], UTF-8,
** SQLITE_NULL) as a bound value of that type; a column not given takes its
** default, as the statement would.
**
** Returns CORVANE_ROWS_BY_STATEMENT, having done nothing, where the statement
** might do anything more or otherwise (a trigger, a foreign key, a check, a
** constraint a row could break or that gives the statement a journal of its
** own, a unique, partial or expression index, a default that is not a
** literal whole number, the rowid given, rowids running out, another hook)
** or the table is not the statement's. Else SQLITE_OK with every row written,
** the rowids from *piFirst on one by one; or an error code where a write
** failed, as the statement's run would have ended, *pnDone the rows whose
** pre-update hook the statement would have run.
*/

/* OP_Affinity's (bIdx: the table has indexes, whose keys are made from the
** registers after it) or OP_MakeRecord's affinity of a row's cell. */
static void corvaneAffinity(Vdbe *p, Mem *pRec, char aff, int bIdx){
  applyAffinity(pRec, aff, ENC(p->db));
  if( aff==SQLITE_AFF_REAL && (pRec->flags & MEM_Int)!=0 ){
    if( !bIdx || (pRec->u.i<=140737488355327LL && pRec->u.i>=-140737488355328LL) ){
      pRec->flags |= MEM_IntReal;
      pRec->flags &= ~MEM_Int;
    }else{
      pRec->u.r = (double)pRec->u.i;
      pRec->flags |= MEM_Real;
      pRec->flags &= ~MEM_Int;
    }
  }
}

/* OP_MakeRecord's serial type of a whole number (a cell of MEM_Int alone),
** with the bytes it takes in *pLen. */
static inline u32 corvaneIntType(i64 i, int bFormat4, u32 *pLen){
  u64 uu = i<0 ? ~(u64)i : (u64)i;
  if( uu<=127 ){
    if( (i&1)==i && bFormat4 ){
      *pLen = 0;
      return 8+(u32)uu;
    }
    *pLen = 1;
    return 1;
  }
  if( uu<=32767 ){ *pLen = 2; return 2; }
  if( uu<=8388607 ){ *pLen = 3; return 3; }
  if( uu<=2147483647 ){ *pLen = 4; return 4; }
  if( uu<=140737488355327LL ){ *pLen = 6; return 5; }
  *pLen = 8;
  return 6;
}

/* OP_MakeRecord's room for a record of nHdr bytes of serial types and nData
** of values in pOut, and its header's size written: *pzHdr is where the
** first type goes, *pzPayload the first value. */
static int corvaneRecordStart(Vdbe *p, i64 nHdr, i64 nData, Mem *pOut, u8 **pzHdr, u8 **pzPayload){
  i64 nByte;
  u8 *zHdr;
  if( nHdr<=126 ){
    nHdr += 1;
  }else{
    int nVarint = sqlite3VarintLen(nHdr);
    nHdr += nVarint;
    if( nVarint<sqlite3VarintLen(nHdr) ) nHdr++;
  }
  nByte = nHdr + nData;
  if( nByte<=pOut->szMalloc ){
    pOut->z = pOut->zMalloc;
  }else{
    if( nByte>p->db->aLimit[SQLITE_LIMIT_LENGTH] ) return SQLITE_TOOBIG;
    if( sqlite3VdbeMemClearAndResize(pOut, (int)nByte) ) return SQLITE_NOMEM_BKPT;
  }
  pOut->n = (int)nByte;
  pOut->flags = MEM_Blob;
  zHdr = (u8*)pOut->z;
  if( nHdr<0x80 ){
    *(zHdr++) = (u8)nHdr;
  }else{
    zHdr += sqlite3PutVarint(zHdr, nHdr);
  }
  *pzHdr = zHdr;
  *pzPayload = (u8*)pOut->z + nHdr;
  return SQLITE_OK;
}

/* OP_MakeRecord's record (no affinity) of the n cells from a, in pOut: the
** cells of whole numbers and NULL (most of a row) typed and written here,
** the others as spliceSerialType and splicePut do. */
static int corvaneMakeRecord(Vdbe *p, Mem *a, int n, Mem *pOut){
  const int bFormat4 = p->minWriteFileFormat>=4;
  i64 nHdr = 0, nData = 0;
  u8 *zHdr, *zPayload;
  int i, rc;
  for(i=n-1; i>=0; i--){
    Mem *pRec = &a[i];
    u32 len;
    if( pRec->flags==MEM_Int ){
      pRec->uTemp = corvaneIntType(pRec->u.i, bFormat4, &len);
      nHdr++;
    }else if( pRec->flags==MEM_Null ){
      pRec->uTemp = 0;
      len = 0;
      nHdr++;
    }else{
      pRec->uTemp = spliceSerialType(p, pRec, &len);
      nHdr += pRec->uTemp<0x80 ? 1 : sqlite3VarintLen(pRec->uTemp);
    }
    nData += len;
  }
  rc = corvaneRecordStart(p, nHdr, nData, pOut, &zHdr, &zPayload);
  if( rc ) return rc;
  for(i=0; i<n; i++){
    Mem *pRec = &a[i];
    u32 t = pRec->uTemp;
    if( t<0x80 ){
      *(zHdr++) = (u8)t;
    }else{
      zHdr += sqlite3PutVarint(zHdr, t);
    }
    if( t>=1 && t<=6 && pRec->flags==MEM_Int ){
      u64 x = (u64)pRec->u.i;
      u32 len = sqlite3SmallTypeSizes[t], j = len;
      while( j>0 ){
        zPayload[--j] = (u8)(x&0xFF);
        x >>= 8;
      }
      zPayload += len;
    }else if( t!=0 && t!=8 && t!=9 ){
      zPayload = splicePut(zPayload, pRec, t);
    }
  }
  return SQLITE_OK;
}

/* OP_MakeRecord's record of a row of n columns in pOut, their serial types
** in aSer (nHdr bytes of them, nData of values): column i's value is its
** cell's where aSlow[i], else its whole number aVal[i] or its text aText[i]. */
static int corvaneWriteRow(
  Vdbe *p,
  int n,
  const u32 *aSer,
  const i64 *aVal,
  const char *const *aText,
  const u8 *aSlow,
  Mem *aMem,
  i64 nHdr,
  i64 nData,
  Mem *pOut
){
  u8 *zHdr, *zPayload;
  int i, rc;
  rc = corvaneRecordStart(p, nHdr, nData, pOut, &zHdr, &zPayload);
  if( rc ) return rc;
  for(i=0; i<n; i++){
    const u32 t = aSer[i];
    if( t<0x80 ){
      *(zHdr++) = (u8)t;
    }else{
      zHdr += sqlite3PutVarint(zHdr, t);
    }
    if( aSlow[i] ){
      zPayload = splicePut(zPayload, &aMem[i], t);
    }else if( t>=1 && t<=6 ){
      u64 x = (u64)aVal[i];
      u32 len = sqlite3SmallTypeSizes[t], j = len;
      while( j>0 ){
        zPayload[--j] = (u8)(x&0xFF);
        x >>= 8;
      }
      zPayload += len;
    }else if( t>=13 ){
      memcpy(zPayload, aText[i], (t-13)/2);
      zPayload += (t-13)/2;
    }
  }
  return SQLITE_OK;
}

/* A column's default as the statement codes it, where it is NULL or a whole
** number literal (*pbNull, *piValue); 0 where it is anything else. */
static int corvaneLiteralDefault(Table *pTab, Column *pCol, int *pbNull, i64 *piValue){
  Expr *p = sqlite3ColumnExpr(pTab, pCol);
  int bNeg = 0;
  *pbNull = 0;
  *piValue = 0;
  while( p && (p->op==TK_SPAN || p->op==TK_UPLUS) ) p = p->pLeft;
  if( p==0 || p->op==TK_NULL ){
    *pbNull = 1;
    return 1;
  }
  if( p->op==TK_UMINUS ){
    bNeg = 1;
    p = p->pLeft;
  }
  if( p==0 || p->op!=TK_INTEGER || !ExprHasProperty(p, EP_IntValue) ) return 0;
  *piValue = bNeg ? -(i64)p->u.iValue : (i64)p->u.iValue;
  return 1;
}

/* The first sqlite_sequence row of the table's name, as the statement's start
** finds it: *piRow its rowid (-1: none) and *piSeq its number (0: none). 0
** where the row cannot be read so (the statement reads it). */
static int corvaneFindSequence(BtCursor *pCur, const char *zName, i64 *piRow, i64 *piSeq, int *pRc){
  int res = 0, nName = sqlite3Strlen30(zName);
  *piRow = -1;
  *piSeq = 0;
  *pRc = sqlite3BtreeFirst(pCur, &res);
  while( *pRc==SQLITE_OK && !res ){
    u32 nRec = sqlite3BtreePayloadSize(pCur), avail = 0, hdr, idx, t;
    const u8 *a = (const u8*)sqlite3BtreePayloadFetch(pCur, &avail);
    if( avail<nRec || nRec==0 ) return 0;
    idx = getVarint32(a, hdr);
    if( hdr>nRec || idx>=hdr ) return 0;
    idx += getVarint32(&a[idx], t);
    if( t>=13 && (t&1) && (t-13)/2==(u32)nName && hdr+(u32)nName<=nRec
     && memcmp(&a[hdr], zName, nName)==0 ){
      Mem m;
      u32 t2;
      *piRow = sqlite3BtreeIntegerKey(pCur);
      if( idx>=hdr ) return 1;  /* no number: NULL, taken as 0 */
      getVarint32(&a[idx], t2);
      if( t2>=10 && t2<12 ) return 0;
      if( t2>=12 || t2==7 ) return 0;  /* not a whole number */
      if( hdr+(u32)nName+sqlite3SmallTypeSizes[t2]>nRec ) return 0;
      memset(&m, 0, sizeof(m));
      sqlite3VdbeSerialGet(&a[hdr+nName], t2, &m);
      *piSeq = t2==0 ? 0 : m.u.i;
      return 1;
    }
    *pRc = sqlite3BtreeNext(pCur, 0);
    if( *pRc==SQLITE_DONE ){
      *pRc = SQLITE_OK;
      break;
    }
  }
  return *pRc==SQLITE_OK;
}

typedef struct CorvaneInsertFrame CorvaneInsertFrame;
SQLITE_API CorvaneInsertFrame *corvane_insert_frame(
  sqlite3*, const char*, int, const int*, const char *const*,
  void (*)(void*,sqlite3*,int,const char*,const char*,sqlite3_int64,sqlite3_int64), void*);
SQLITE_API void corvane_insert_frame_free(CorvaneInsertFrame*);
SQLITE_API int corvane_insert_frame_rows(
  CorvaneInsertFrame*, int, const int*, const sqlite3_int64*, const double*, const char *const*, const int*,
  int*, sqlite3_int64*, const char**);

SQLITE_API int corvane_insert_rows(
  sqlite3 *db,
  const char *zTab,
  int nGiven,
  const int *aiCol,
  const char *const *azCol,
  int nRow,
  const int *aType,
  const sqlite3_int64 *aInt,
  const double *aReal,
  const char *const *azText,
  const int *anText,
  void (*xPreUpdate)(void*,sqlite3*,int,const char*,const char*,sqlite3_int64,sqlite3_int64),
  void *pPreUpdateArg,
  int *pnDone,
  sqlite3_int64 *piFirst,
  const char **pzName
){
  CorvaneInsertFrame *F;
  int rc;
  *pnDone = 0;
  *piFirst = 0;
  if( nRow<=0 || nGiven<=0 ) return CORVANE_ROWS_BY_STATEMENT;
  F = corvane_insert_frame(db, zTab, nGiven, aiCol, azCol, xPreUpdate, pPreUpdateArg);
  if( F==0 ) return CORVANE_ROWS_BY_STATEMENT;
  rc = corvane_insert_frame_rows(F, nRow, aType, aInt, aReal, azText, anText, pnDone, piFirst, pzName);
  corvane_insert_frame_free(F);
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

static void corvaneSchemaTake(sqlite3 *db, Schema **apSchema, int *aGen, int *aCookie){
  Schema *pMain = db->aDb[0].pSchema, *pTemp = db->nDb>1 ? db->aDb[1].pSchema : 0;
  apSchema[0] = pMain;
  apSchema[1] = pTemp;
  aGen[0] = pMain->iGeneration;
  aCookie[0] = pMain->schema_cookie;
  aGen[1] = pTemp ? pTemp->iGeneration : 0;
  aCookie[1] = pTemp ? pTemp->schema_cookie : 0;
}

static int corvaneSchemaHolds(sqlite3 *db, Schema *const *apSchema, const int *aGen, const int *aCookie){
  Schema *pMain = db->aDb[0].pSchema, *pTemp = db->nDb>1 ? db->aDb[1].pSchema : 0;
  return apSchema[0]==pMain && pMain!=0 && apSchema[1]==pTemp
      && aGen[0]==pMain->iGeneration && aCookie[0]==pMain->schema_cookie
      && (pTemp==0 || (aGen[1]==pTemp->iGeneration && aCookie[1]==pTemp->schema_cookie));
}

static char *corvaneNamesCopy(const char *zTab, int n, const char *const *azCol, const int *aiCol,
                              const char **azOut, int *aiOut){
  u64 nName = strlen(zTab)+1;
  char *zBlock, *z;
  int k;
  for(k=0; k<n; k++) nName += strlen(azCol[k])+1;
  zBlock = sqlite3_malloc64(nName);
  if( zBlock==0 ) return 0;
  nName = strlen(zTab)+1;
  memcpy(zBlock, zTab, nName);
  z = zBlock + nName;
  for(k=0; k<n; k++){
    nName = strlen(azCol[k])+1;
    memcpy(z, azCol[k], nName);
    azOut[k] = z;
    aiOut[k] = aiCol[k];
    z += nName;
  }
  return zBlock;
}

/*
** The set-up of corvane_insert_rows for one table and list of given columns,
** kept between calls by a caller that appends to it again and again: the
** table's checks, each column's part in the row and the room the rows are
** made in, made under the schema (as a row frame's) and made again once it
** changed. What depends on the transaction (the cursors, the key formats,
** the counter and the largest rowid) is taken by each call as before.
*/
struct CorvaneInsertFrame {
  CorvaneFrameHead h;           /* first: a frame is made and freed by its head */
  Schema *apSchema[2];          /* the schemas it was made under; 0: none yet */
  int aGen[2], aCookie[2];
  int bByStatement;
  Table *pTab;
  void *pBlock;                 /* everything below, in one block of the heap */
  int nCol, nIdx, nKeyCell, nMem, nNotNull;
  int bAuto;
  int bNotNull;                 /* a NOT NULL column: one row a call */
  Mem *aMem;       /* the row's cells, each index's key cells, the records, the counter's row */
  Mem *aDflt;      /* the cells of the columns not given */
  int *aGiven;     /* the k giving each column, -1: its default, -2: the rowid's */
  int *aNotNull;   /* the k of each NOT NULL column given */
  u8 *aKeep;       /* per column: 1, a whole number's affinity leaves it; 2, a text's */
  char *aAff;      /* per column: its affinity */
  u8 *aInIdx;      /* per column: whether an index's key holds it */
  u8 *aSlow;       /* per column of a row: whether its cell holds its value */
  u32 *aSer;       /* per column of a row: its serial type */
  i64 *aVal;       /* per column of a row: its whole number */
  const char **aText;  /* per column of a row: its text's bytes */
  KeyInfo **apKey;     /* a call's: each index's key format */
  BtCursor **apIdxCur; /* each index's cursor */
  BtCursor *pCur, *pSeqCur;
};

/* The frame's parts made under the schema, released */
static void corvaneInsertFrameClear(CorvaneInsertFrame *F){
  int i;
  for(i=0; i<F->nMem; i++) sqlite3VdbeMemRelease(&F->aMem[i]);
  sqlite3_free(F->pBlock);
  F->pBlock = 0;
  F->nMem = 0;
  F->pTab = 0;
  F->apSchema[0] = F->apSchema[1] = 0;
}

/* Room for n items of size sz from *pAt on, 8-byte aligned */
static void *corvaneTake(u8 **pAt, i64 n, i64 sz){
  void *p = *pAt;
  *pAt += (n*sz + 7) & ~(i64)7;
  return p;
}

/* The checks of the table and its given columns, and the frame they allow;
** bByStatement where the statement might do otherwise whatever the rows. */
static void corvaneInsertFrameMake(CorvaneInsertFrame *F){
  sqlite3 *db = F->h.db;
  const int nGiven = F->h.n;
  const int *aiCol = F->h.aiCol;
  Table *pTab;
  Index *pIdx;
  int nCol, nIdx = 0, nKeyCell = 0, nAff, nMem, i, j, k;
  i64 nCur, nByte;
  u8 *at;
  corvaneInsertFrameClear(F);
  F->bByStatement = 1;
  pTab = sqlite3FindTable(db, F->h.zTab, 0);
  if( !corvaneTableWritable(db, pTab) || ENC(db)!=SQLITE_UTF8 || nGiven>pTab->nCol ) goto made;
  if( (pTab->tabFlags & TF_Autoincrement)!=0 && db->aDb[0].pSchema->pSeqTab==0 ) goto made;
  for(pIdx=pTab->pIndex; pIdx; pIdx=pIdx->pNext){
    if( pIdx->pPartIdxWhere || pIdx->aColExpr || pIdx->onError!=OE_None || IsUniqueIndex(pIdx) ) goto made;
    for(j=0; j<pIdx->nColumn; j++){
      if( pIdx->aiColumn[j]==XN_EXPR ) goto made;
    }
    nIdx++;
    nKeyCell += pIdx->nColumn;
  }
  if( pTab->zColAff==0 ){
    pTab->zColAff = sqlite3TableAffinityStr(0, pTab);
    if( pTab->zColAff==0 ) return;  /* made again next time */
  }
  nCol = pTab->nCol;
  nMem = nCol + nKeyCell + nIdx + 3;
  nCur = (sqlite3BtreeCursorSize() + 7) & ~(i64)7;
  nByte = (i64)sizeof(Mem)*(nMem+nCol) + sizeof(int)*(nCol+nGiven+1) + 4*nCol
        + sizeof(u32)*nCol + sizeof(i64)*nCol + sizeof(char*)*nCol + 2*sizeof(void*)*(nIdx+1)
        + nCur*(nIdx+2) + 8*13;  /* and each part's rounding */
  F->pBlock = sqlite3MallocZero(nByte);
  if( F->pBlock==0 ) return;  /* made again next time */
  at = (u8*)F->pBlock;
  F->aMem = corvaneTake(&at, nMem, sizeof(Mem));
  F->aDflt = corvaneTake(&at, nCol, sizeof(Mem));
  F->aGiven = corvaneTake(&at, nCol, sizeof(int));
  F->aNotNull = corvaneTake(&at, nGiven+1, sizeof(int));
  F->aKeep = corvaneTake(&at, nCol, 1);
  F->aAff = corvaneTake(&at, nCol, 1);
  F->aInIdx = corvaneTake(&at, nCol, 1);
  F->aSlow = corvaneTake(&at, nCol, 1);
  F->aSer = corvaneTake(&at, nCol, sizeof(u32));
  F->aVal = corvaneTake(&at, nCol, sizeof(i64));
  F->aText = corvaneTake(&at, nCol, sizeof(char*));
  F->apKey = corvaneTake(&at, nIdx+1, sizeof(KeyInfo*));
  F->apIdxCur = corvaneTake(&at, nIdx+1, sizeof(BtCursor*));
  F->pCur = corvaneTake(&at, 1, nCur);
  F->pSeqCur = corvaneTake(&at, 1, nCur);
  for(i=0; i<nIdx; i++) F->apIdxCur[i] = corvaneTake(&at, 1, nCur);
  /* Cells of the heap's: a kept frame holds no lookaside slot */
  initMemArray(F->aMem, nMem, 0, MEM_Null);
  F->nMem = nMem;
  F->nCol = nCol;
  F->nIdx = nIdx;
  F->nKeyCell = nKeyCell;
  F->nNotNull = 0;
  F->bNotNull = 0;
  F->bAuto = (pTab->tabFlags & TF_Autoincrement)!=0;

  for(i=0; i<nCol; i++) F->aGiven[i] = -1;
  if( pTab->iPKey>=0 ) F->aGiven[pTab->iPKey] = -2;
  for(k=0; k<nGiven; k++){
    int c = aiCol[k];
    if( c<0 || c>=nCol || F->aGiven[c]!=-1 ) goto made;
    if( sqlite3StrICmp(pTab->aCol[c].zCnName, F->h.azCol[k])!=0 ) goto made;
    F->aGiven[c] = k;
    if( pTab->aCol[c].notNull ) F->aNotNull[F->nNotNull++] = k;
  }
  for(i=0; i<nCol; i++){
    Column *pCol = &pTab->aCol[i];
    if( F->aGiven[i]==-2 ) continue;
    /* A NOT NULL column gives a statement of many rows a journal of its own */
    if( pCol->notNull ) F->bNotNull = 1;
    if( F->aGiven[i]==-1 ){
      int bNull;
      i64 iValue;
      if( !corvaneLiteralDefault(pTab, pCol, &bNull, &iValue) ) goto made;
      if( bNull && pCol->notNull ) goto made;
      if( bNull ) F->aDflt[i].flags = MEM_Null;
      else sqlite3VdbeMemSetInt64(&F->aDflt[i], iValue);
    }
  }
  for(pIdx=pTab->pIndex; pIdx; pIdx=pIdx->pNext){
    for(j=0; j<pIdx->nColumn; j++){
      if( pIdx->aiColumn[j]>=0 ) F->aInIdx[pIdx->aiColumn[j]] = 1;
    }
  }
  nAff = sqlite3Strlen30(pTab->zColAff);
  for(i=0; i<nCol; i++){
    const char aff = i<nAff ? pTab->zColAff[i] : SQLITE_AFF_BLOB;
    F->aAff[i] = aff;
    if( aff!=SQLITE_AFF_REAL && aff!=SQLITE_AFF_TEXT ) F->aKeep[i] |= 1;
    if( aff<SQLITE_AFF_NUMERIC ) F->aKeep[i] |= 2;
  }
  F->pTab = pTab;
  F->bByStatement = 0;
made:
  corvaneSchemaTake(db, F->apSchema, F->aGen, F->aCookie);
}

/*
** A frame for appending rows to table zTab (as the statement names it) by
** corvane_insert_frame_rows: row r gives column aiCol[k] (named azCol[k]) its
** k-th value, xPreUpdate being the connection's hook. 0 where out of memory
** or no column is given (the statement writes them).
*/
SQLITE_API CorvaneInsertFrame *corvane_insert_frame(
  sqlite3 *db,
  const char *zTab,
  int nGiven,
  const int *aiCol,
  const char *const *azCol,
  void (*xPreUpdate)(void*,sqlite3*,int,const char*,const char*,sqlite3_int64,sqlite3_int64),
  void *pPreUpdateArg
){
  if( nGiven<=0 ) return 0;
  return corvaneFrameNew(sizeof(CorvaneInsertFrame), db, zTab, nGiven, aiCol, azCol, xPreUpdate, pPreUpdateArg);
}

/* Frees a frame (before its connection closes) */
SQLITE_API void corvane_insert_frame_free(CorvaneInsertFrame *F){
  if( F==0 ) return;
  sqlite3_mutex_enter(F->h.db->mutex);
  corvaneInsertFrameClear(F);
  sqlite3_mutex_leave(F->h.db->mutex);
  corvaneFrameDelete(&F->h);
}

/*
** corvane_insert_rows on a frame: nRow rows of the frame's columns, their
** values (aType and the others) row after row.
*/
SQLITE_API int corvane_insert_frame_rows(
  CorvaneInsertFrame *F,
  int nRow,
  const int *aType,
  const sqlite3_int64 *aInt,
  const double *aReal,
  const char *const *azText,
  const int *anText,
  int *pnDone,
  sqlite3_int64 *piFirst,
  const char **pzName
){
  sqlite3 *db = F->h.db;
  const int nGiven = F->h.n;
  Table *pTab = 0;
  Index *pIdx;
  Btree *pBt;
  Vdbe v;
  Mem *aMem, *aDflt, *aKey, *aRec;
  const int *aGiven, *aNotNull;
  const u8 *aKeep, *aInIdx;
  const char *aAff;
  u8 *aSlow;
  u32 *aSer;
  i64 *aVal;
  const char **aText;
  i64 nRowHdr, nRowData;
  int bFormat4, bCur = 0, bSeqCur = 0, nIdxCur = 0, nKeyInfo = 0;
  int nCol, nIdx, nNotNull, iMeta = 0;
  int i, j, k, r, rc = SQLITE_OK, bAuto;
  i64 iRow = 0, iSeq = 0, iSeqRow = -1, iNew = 0;
  *pnDone = 0;
  *piFirst = 0;
  if( nRow<=0 ) return CORVANE_ROWS_BY_STATEMENT;
  sqlite3_mutex_enter(db->mutex);
  pBt = db->aDb[0].pBt;
  if( !corvaneMayWrite(db, F->h.xPreUpdate, F->h.pPreUpdateArg) || AtomicLoad(&db->u1.isInterrupted) ){
    goto by_statement;
  }
  if( !corvaneSchemaHolds(db, F->apSchema, F->aGen, F->aCookie) ) corvaneInsertFrameMake(F);
  if( F->bByStatement || F->pTab==0 ) goto by_statement;
  pTab = F->pTab;
  if( F->bNotNull && nRow>1 ) goto by_statement;
  nCol = F->nCol;
  nIdx = F->nIdx;
  nNotNull = F->nNotNull;
  bAuto = F->bAuto;
  aMem = F->aMem;
  aDflt = F->aDflt;
  aGiven = F->aGiven;
  aNotNull = F->aNotNull;
  aKeep = F->aKeep;
  aAff = F->aAff;
  aInIdx = F->aInIdx;
  aSlow = F->aSlow;
  aSer = F->aSer;
  aVal = F->aVal;
  aText = F->aText;
  aKey = &aMem[nCol];
  aRec = &aKey[F->nKeyCell];
  {
    /* Each value as it binds, and the longest a row's record could be */
    i64 nMost = 0;
    for(r=0; r<nRow; r++){
      const i64 at0 = (i64)r*nGiven;
      i64 n = (i64)nCol*40 + 16;
      for(k=0; k<nGiven; k++){
        const int t = aType[at0+k];
        if( t==SQLITE_INTEGER ) continue;
        if( t==SQLITE_TEXT ){
          if( anText[at0+k]<0 || anText[at0+k]>db->aLimit[SQLITE_LIMIT_LENGTH] ) goto by_statement;
          n += anText[at0+k];
        }else if( t!=SQLITE_FLOAT && t!=SQLITE_NULL ){
          goto by_statement;
        }
      }
      for(j=0; j<nNotNull; j++){
        const i64 at = at0 + aNotNull[j];
        if( aType[at]==SQLITE_NULL || (aType[at]==SQLITE_FLOAT && sqlite3IsNaN(aReal[at])) ){
          goto by_statement;
        }
      }
      if( n>nMost ) nMost = n;
    }
    if( nMost>db->aLimit[SQLITE_LIMIT_LENGTH] ) goto by_statement;
  }

  /* As the statement's OP_Transaction (which opens the savepoints set since
  ** the last write) and OP_OpenWrite */
  rc = sqlite3BtreeBeginTrans(pBt, 1, &iMeta);
  if( rc!=SQLITE_OK || iMeta!=db->aDb[0].pSchema->schema_cookie ){
    rc = SQLITE_OK;
    goto by_statement;
  }
  memset(&v, 0, sizeof(v));
  v.db = db;
  v.minWriteFileFormat = db->aDb[0].pSchema->file_format;
  bFormat4 = v.minWriteFileFormat>=4;
  sqlite3BtreeCursorZero(F->pCur);
  if( sqlite3BtreeCursor(pBt, pTab->tnum, BTREE_WRCSR, 0, F->pCur)!=SQLITE_OK ) goto by_statement;
  bCur = 1;
  for(i=0, pIdx=pTab->pIndex; pIdx; pIdx=pIdx->pNext, i++){
    KeyInfo *pKey = sqlite3KeyInfoAlloc(db, pIdx->nColumn, 0);
    if( pKey==0 ) goto by_statement;
    F->apKey[nKeyInfo++] = pKey;
    for(j=0; j<pIdx->nColumn; j++){
      const char *zColl = pIdx->azColl[j];
      if( zColl==sqlite3StrBINARY ){
        pKey->aColl[j] = 0;
      }else{
        CollSeq *pColl = sqlite3FindCollSeq(db, ENC(db), zColl, 0);
        if( pColl==0 || pColl->xCmp==0 ) goto by_statement;
        pKey->aColl[j] = pColl;
      }
      pKey->aSortFlags[j] = pIdx->aSortOrder[j];
    }
    sqlite3BtreeCursorZero(F->apIdxCur[i]);
    if( sqlite3BtreeCursor(pBt, pIdx->tnum, BTREE_WRCSR, pKey, F->apIdxCur[i])!=SQLITE_OK ) goto by_statement;
    nIdxCur++;
  }

  /* The statement's start: the counter it keeps, and the largest rowid */
  if( bAuto ){
    sqlite3BtreeCursorZero(F->pSeqCur);
    if( sqlite3BtreeCursor(pBt, db->aDb[0].pSchema->pSeqTab->tnum, BTREE_WRCSR, 0, F->pSeqCur)!=SQLITE_OK ){
      goto by_statement;
    }
    bSeqCur = 1;
    if( !corvaneFindSequence(F->pSeqCur, pTab->zName, &iSeqRow, &iSeq, &rc) ){
      rc = SQLITE_OK;
      goto by_statement;
    }
    if( iSeq>=MAX_ROWID-nRow ) goto by_statement;
    if( iSeqRow<0 ){
      int res = 0;
      if( sqlite3BtreeLast(F->pSeqCur, &res)!=SQLITE_OK ) goto by_statement;
      if( !res && sqlite3BtreeIntegerKey(F->pSeqCur)>=MAX_ROWID ) goto by_statement;
    }
  }
  {
    int res = 0;
    if( sqlite3BtreeLast(F->pCur, &res)!=SQLITE_OK ) goto by_statement;
    iRow = res ? 0 : sqlite3BtreeIntegerKey(F->pCur);
    if( iRow>=MAX_ROWID-nRow ) goto by_statement;
  }
  /* Every new rowid is above all before it: the next is one more */
  iNew = iRow+1;
  if( bAuto && iNew<iSeq+1 ) iNew = iSeq+1;
  *piFirst = iNew;

  for(r=0; r<nRow; r++){
    const i64 at0 = (i64)r*nGiven;
    const i64 iKey = iNew + r;
    BtreePayload x;
    Mem *pKey = aKey;
    /* Each column's serial type: of its value where the table's affinity
    ** leaves that as it is (a cell of its own kept only for an index's key),
    ** else of its cell after the affinity (the rowid's column NULL) */
    nRowHdr = nCol;  /* a byte a type, but for the long texts' */
    nRowData = 0;
    for(i=0; i<nCol; i++){
      Mem *pM = &aMem[i];
      i64 at = 0;
      u32 st, len;
      int t;
      k = aGiven[i];
      if( k>=0 ){
        at = at0 + k;
        t = aType[at];
      }else{
        t = k==-1 && (aDflt[i].flags & MEM_Int) ? SQLITE_INTEGER : SQLITE_NULL;
      }
      aSlow[i] = 0;
      if( t==SQLITE_INTEGER && (aKeep[i] & 1) ){
        const i64 iv = k>=0 ? aInt[at] : aDflt[i].u.i;
        st = corvaneIntType(iv, bFormat4, &len);
        aVal[i] = iv;
        if( aInIdx[i] ) sqlite3VdbeMemSetInt64(pM, iv);
      }else if( t==SQLITE_NULL ){
        st = len = 0;
        if( aInIdx[i] ) sqlite3VdbeMemSetNull(pM);
      }else if( t==SQLITE_TEXT && (aKeep[i] & 2) ){
        len = (u32)anText[at];
        st = len*2 + 13;
        if( st>=0x80 ) nRowHdr += sqlite3VarintLen(st) - 1;
        aText[i] = azText[at];
        if( aInIdx[i] ){
          rc = sqlite3VdbeMemSetStr(pM, azText[at], anText[at], SQLITE_UTF8, SQLITE_STATIC);
          if( rc ) break;
        }
      }else{
        if( t==SQLITE_INTEGER ){
          sqlite3VdbeMemSetInt64(pM, k>=0 ? aInt[at] : aDflt[i].u.i);
        }else if( t==SQLITE_FLOAT ){
          sqlite3VdbeMemSetDouble(pM, aReal[at]);
        }else{
          rc = sqlite3VdbeMemSetStr(pM, azText[at], anText[at], SQLITE_UTF8, SQLITE_STATIC);
          if( rc ) break;
        }
        corvaneAffinity(&v, pM, aAff[i], nIdx>0);
        st = spliceSerialType(&v, pM, &len);
        if( st>=0x80 ) nRowHdr += sqlite3VarintLen(st) - 1;
        aSlow[i] = 1;
      }
      aSer[i] = st;
      nRowData += len;
    }
    if( rc ) break;
    /* Each index's key: its columns' cells and the rowid */
    for(i=0, pIdx=pTab->pIndex; pIdx; pIdx=pIdx->pNext, i++){
      for(j=0; j<pIdx->nColumn; j++){
        int c = pIdx->aiColumn[j];
        Mem *pTo = &pKey[j];
        if( c==XN_ROWID || c==pTab->iPKey ){
          sqlite3VdbeMemSetInt64(pTo, iKey);
        }else{
          if( VdbeMemDynamic(pTo) ) sqlite3VdbeMemSetNull(pTo);
          sqlite3VdbeMemShallowCopy(pTo, &aMem[c], MEM_Ephem);
        }
      }
      rc = corvaneMakeRecord(&v, pKey, pIdx->nColumn, &aRec[i]);
      if( rc ) break;
      pKey += pIdx->nColumn;
    }
    if( rc ) break;
    rc = corvaneWriteRow(&v, nCol, aSer, aVal, aText, aSlow, aMem, nRowHdr, nRowData, &aRec[nIdx]);
    if( rc ) break;
    pKey = aKey;
    for(i=0, pIdx=pTab->pIndex; pIdx; pIdx=pIdx->pNext, i++){
      memset(&x, 0, sizeof(x));
      x.pKey = aRec[i].z;
      x.nKey = aRec[i].n;
      x.aMem = pKey;
      x.nMem = (u16)pIdx->nColumn;
      rc = sqlite3BtreeInsert(F->apIdxCur[i], &x, 0, 0);
      if( rc ) break;
      pKey += pIdx->nColumn;
    }
    if( rc ) break;
    /* The pre-update hook's place; OP_Insert's counts */
    *pnDone = r+1;
    db->lastRowid = iKey;
    memset(&x, 0, sizeof(x));
    x.nKey = iKey;
    x.pData = aRec[nIdx].z;
    x.nData = aRec[nIdx].n;
    rc = sqlite3BtreeInsert(F->pCur, &x, BTREE_APPEND, 0);
    if( rc ) break;
  }

  /* The statement's end: the counter written back where it grew */
  if( rc==SQLITE_OK && bAuto ){
    i64 iSeqKey = iSeqRow;
    BtreePayload x;
    Mem *aSeq = &aRec[nIdx+1];
    sqlite3BtreeCloseCursor(F->pSeqCur);
    bSeqCur = 0;
    sqlite3BtreeCursorZero(F->pSeqCur);
    rc = sqlite3BtreeCursor(pBt, db->aDb[0].pSchema->pSeqTab->tnum, BTREE_WRCSR, 0, F->pSeqCur);
    if( rc==SQLITE_OK ) bSeqCur = 1;
    if( rc==SQLITE_OK && iSeqKey<0 ){
      int res = 0;
      rc = sqlite3BtreeLast(F->pSeqCur, &res);
      iSeqKey = res ? 1 : sqlite3BtreeIntegerKey(F->pSeqCur)+1;
    }
    if( rc==SQLITE_OK ){
      rc = sqlite3VdbeMemSetStr(&aSeq[0], pTab->zName, -1, SQLITE_UTF8, SQLITE_STATIC);
      sqlite3VdbeMemSetInt64(&aSeq[1], iNew+nRow-1);
    }
    if( rc==SQLITE_OK ) rc = corvaneMakeRecord(&v, aSeq, 2, &aRec[nIdx]);
    if( rc==SQLITE_OK ){
      memset(&x, 0, sizeof(x));
      x.nKey = iSeqKey;
      x.pData = aRec[nIdx].z;
      x.nData = aRec[nIdx].n;
      rc = sqlite3BtreeInsert(F->pSeqCur, &x, BTREE_APPEND, 0);
    }
  }
  if( rc ){
    rc = corvaneRunError(db, rc);
    db->nChange = 0;
  }else{
    db->nChange = nRow;
    db->nTotalChange += nRow;
  }
  goto done;

by_statement:
  rc = CORVANE_ROWS_BY_STATEMENT;
done:
  if( bSeqCur ) sqlite3BtreeCloseCursor(F->pSeqCur);
  for(i=0; i<nIdxCur; i++) sqlite3BtreeCloseCursor(F->apIdxCur[i]);
  for(i=0; i<nKeyInfo; i++){
    sqlite3KeyInfoUnref(F->apKey[i]);
    F->apKey[i] = 0;
  }
  if( bCur ) sqlite3BtreeCloseCursor(F->pCur);
  if( pTab ) *pzName = pTab->zName;
  if( rc==SQLITE_OK ) sqlite3Error(db, SQLITE_OK);
  corvaneRowsEnd(db, rc);
  sqlite3_mutex_leave(db->mutex);
  return rc;
}

/*
** spliceFieldCount's walk over a record header's one-byte types: where they
** stop (at end, or at a type of more bytes), each value's bytes added to
** *pOff as sqlite3SmallTypeSizes gives them ((t-12)/2 from 12 on). A wide
** row's header is mostly such types, taken here 16 at a time where the
** record holds 16 bytes from idx.
*/
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
static u32 spliceSmallTypes(const u8 *aRec, u32 nRec, u32 idx, u32 end, u64 *pOff){
  u64 off = *pOff;
#if defined(__SSE2__)
  const __m128i iota = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  while( idx<end && nRec-idx>=16 ){
    __m128i t = _mm_loadu_si128((const __m128i*)&aRec[idx]);
    u32 lim = end-idx<16 ? end-idx : 16;
    u32 k = (u32)__builtin_ctz((u32)_mm_movemask_epi8(t) | (1u<<lim));
    /* 0..4: t; 5: 6; 6 and 7: 8; 8..11: 0 (a compare's true is -1) */
    __m128i gt4 = _mm_cmpgt_epi8(t, _mm_set1_epi8(4));
    __m128i gt5 = _mm_cmpgt_epi8(t, _mm_set1_epi8(5));
    __m128i small = _mm_sub_epi8(_mm_min_epu8(t, _mm_set1_epi8(4)), _mm_add_epi8(gt4, gt4));
    __m128i big = _mm_and_si128(_mm_srli_epi16(_mm_subs_epu8(t, _mm_set1_epi8(12)), 1), _mm_set1_epi8(0x7f));
    __m128i size;
    small = _mm_and_si128(_mm_sub_epi8(small, _mm_add_epi8(gt5, gt5)), _mm_cmpgt_epi8(_mm_set1_epi8(8), t));
    size = _mm_and_si128(_mm_add_epi8(small, big), _mm_cmpgt_epi8(_mm_set1_epi8((char)k), iota));
    size = _mm_sad_epu8(size, _mm_setzero_si128());
    off += (u64)_mm_cvtsi128_si32(size) + (u64)_mm_cvtsi128_si32(_mm_srli_si128(size, 8));
    idx += k;
    if( k<16 ){
      *pOff = off;
      return idx;
    }
  }
#endif
  while( idx<end && aRec[idx]<0x80 ){
    off += sqlite3SmallTypeSizes[aRec[idx]];
    idx++;
  }
  *pOff = off;
  return idx;
}

/*
** corvane_insert_frame_rows's rows taken as they lie in table zSrc of
** connection pSrc, in rowid order, without reading their values out: column
** i of the frame's table gets the source's column i (its rowid where that
** is the source's INTEGER PRIMARY KEY), and the nExtra columns after the
** source's the whole numbers of aExtra, stored as the statement of those
** values stores them. Taken so only where the frame gives every column of a
** table without an index, a counter or a NOT NULL column, in order, and
** each source column is the table's of the same name and affinity; the
** caller's statement on zSrc under way holds pSrc's read.
**
** Returns CORVANE_ROWS_BY_STATEMENT where a row cannot be taken so (a
** record shorter than its table, a failed read): the rows before it are
** written, *pnDone of them, *piLast the source rowid of the last, and the
** statement writes the rest. Else as corvane_insert_frame_rows: *piFirst the
** first new rowid, *pnDone the rows written.
*/
SQLITE_API int corvane_insert_frame_copy(
  CorvaneInsertFrame *F,
  sqlite3 *pSrc,
  const char *zSrc,
  int nExtra,
  const sqlite3_int64 *aExtra,
  sqlite3_int64 *pnDone,
  sqlite3_int64 *piFirst,
  sqlite3_int64 *piLast,
  const char **pzName
){
  sqlite3 *db = F->h.db;
  Table *pTab = 0, *pSrcTab;
  Btree *pBt, *pSrcBt;
  BtCursor *pSrcCur = 0;
  Vdbe v;
  Mem *pRec;
  const char *zSrcAff;
  u32 aExtraSer[8], aExtraLen[8];
  u8 *aBuf = 0;
  u32 nBuf = 0;
  i64 nExtraData = 0, iNew = 0, nDone = 0;
  int nCol, nSrcCol, iSrcKey, bCur = 0, bFormat4, iMeta = 0, res = 0;
  int i, rc = SQLITE_OK;
  *pnDone = 0;
  *piFirst = 0;
  *piLast = 0;
  if( pSrc==0 || pSrc==db || nExtra<0 || nExtra>(int)(sizeof(aExtraSer)/sizeof(aExtraSer[0])) ){
    return CORVANE_ROWS_BY_STATEMENT;
  }
  sqlite3_mutex_enter(db->mutex);
  sqlite3_mutex_enter(pSrc->mutex);
  pBt = db->aDb[0].pBt;
  pSrcBt = pSrc->aDb[0].pBt;
  if( !corvaneMayWrite(db, F->h.xPreUpdate, F->h.pPreUpdateArg) || AtomicLoad(&db->u1.isInterrupted) ){
    goto by_statement;
  }
  if( !corvaneSchemaHolds(db, F->apSchema, F->aGen, F->aCookie) ) corvaneInsertFrameMake(F);
  if( F->bByStatement || F->pTab==0 ) goto by_statement;
  pTab = F->pTab;
  nCol = F->nCol;
  if( F->nIdx>0 || F->bAuto || F->bNotNull || pTab->iPKey>=0 || F->h.n!=nCol ) goto by_statement;
  for(i=0; i<nCol; i++){
    if( F->aGiven[i]!=i ) goto by_statement;
  }
  /* The source: a table of the main schema of as many columns as the frame
  ** gives but the extra ones, each named and stored as the table's */
  if( pSrcBt==0 || ENC(pSrc)!=SQLITE_UTF8 || !DbHasProperty(pSrc, 0, DB_SchemaLoaded)
   || sqlite3BtreeTxnState(pSrcBt)==SQLITE_TXN_NONE ){
    goto by_statement;
  }
  pSrcTab = sqlite3FindTable(pSrc, zSrc, 0);
  if( pSrcTab==0 || pSrcTab->pSchema!=pSrc->aDb[0].pSchema || !IsOrdinaryTable(pSrcTab) || !HasRowid(pSrcTab)
   || (pSrcTab->tabFlags & TF_HasGenerated)!=0 ){
    goto by_statement;
  }
  nSrcCol = pSrcTab->nCol;
  if( nSrcCol+nExtra!=nCol || nSrcCol<=0 ) goto by_statement;
  if( pSrcTab->zColAff==0 ){
    pSrcTab->zColAff = sqlite3TableAffinityStr(0, pSrcTab);
    if( pSrcTab->zColAff==0 ) goto by_statement;
  }
  zSrcAff = pSrcTab->zColAff;
  iSrcKey = pSrcTab->iPKey;
  for(i=0; i<nSrcCol; i++){
    const char aff = i<sqlite3Strlen30(zSrcAff) ? zSrcAff[i] : SQLITE_AFF_BLOB;
    if( sqlite3StrICmp(pSrcTab->aCol[i].zCnName, pTab->aCol[i].zCnName)!=0 ) goto by_statement;
    if( i==iSrcKey ){
      if( (F->aKeep[i] & 1)==0 ) goto by_statement;  /* the rowid stays a whole number */
    }else if( aff!=F->aAff[i] ){
      goto by_statement;
    }
  }
  for(i=0; i<nExtra; i++){
    if( (F->aKeep[nSrcCol+i] & 1)==0 ) goto by_statement;
  }

  /* An older format writes 0 and 1 as a byte where the source has none */
  if( db->aDb[0].pSchema->file_format<4 ) goto by_statement;
  rc = sqlite3BtreeBeginTrans(pBt, 1, &iMeta);
  if( rc!=SQLITE_OK || iMeta!=db->aDb[0].pSchema->schema_cookie ){
    rc = SQLITE_OK;
    goto by_statement;
  }
  bFormat4 = 1;
  memset(&v, 0, sizeof(v));
  v.db = db;
  v.minWriteFileFormat = db->aDb[0].pSchema->file_format;
  for(i=0; i<nExtra; i++){
    aExtraSer[i] = corvaneIntType(aExtra[i], bFormat4, &aExtraLen[i]);
    nExtraData += aExtraLen[i];
  }
  sqlite3BtreeCursorZero(F->pCur);
  if( sqlite3BtreeCursor(pBt, pTab->tnum, BTREE_WRCSR, 0, F->pCur)!=SQLITE_OK ) goto by_statement;
  bCur = 1;
  if( sqlite3BtreeLast(F->pCur, &res)!=SQLITE_OK ) goto by_statement;
  iNew = (res ? 0 : sqlite3BtreeIntegerKey(F->pCur)) + 1;
  pSrcCur = sqlite3DbMallocZero(pSrc, sqlite3BtreeCursorSize());
  if( pSrcCur==0 ) goto by_statement;
  sqlite3BtreeCursorZero(pSrcCur);
  if( sqlite3BtreeCursor(pSrcBt, pSrcTab->tnum, 0, 0, pSrcCur)!=SQLITE_OK ){
    sqlite3DbFree(pSrc, pSrcCur);
    pSrcCur = 0;
    goto by_statement;
  }
  *piFirst = iNew;
  pRec = &F->aMem[nCol + F->nKeyCell];

  res = 0;
  if( sqlite3BtreeFirst(pSrcCur, &res)!=SQLITE_OK ) goto stop;
  while( !res ){
    const i64 iSrc = sqlite3BtreeIntegerKey(pSrcCur);
    const u32 nRec = sqlite3BtreePayloadSize(pSrcCur);
    u32 avail = 0, hdr, hdrLen, idx, t, nVal = 0, nKeyLen = 0, nKeySer = 0;
    u32 keyType, keyValue;  /* where the key's type is in the header, its value in the values */
    u32 nTypes = 0;  /* the types' bytes of the record made */
    i64 nData;
    const u8 *a = (const u8*)sqlite3BtreePayloadFetch(pSrcCur, &avail);
    u8 *zHdr, *zPayload;
    BtreePayload x;
    int c;
    if( iNew+nDone>=MAX_ROWID ) goto stop;
    if( avail<nRec ){
      if( nRec>nBuf ){
        u8 *aNew = sqlite3_realloc64(aBuf, nRec);
        if( aNew==0 ) goto stop;
        aBuf = aNew;
        nBuf = nRec;
      }
      if( sqlite3BtreePayload(pSrcCur, 0, nRec, aBuf)!=SQLITE_OK ) goto stop;
      a = aBuf;
    }
    if( nRec==0 ) goto stop;
    /* The source's types: one for each of its table's columns, the values
    ** filling the record */
    idx = getVarint32(a, hdr);
    hdrLen = idx;
    if( hdr>nRec || idx>hdr ) goto stop;
    keyType = hdr;
    keyValue = 0;
    for(c=0; idx<hdr; c++){
      if( c==iSrcKey ){
        keyType = idx;
        keyValue = nVal;
      }
      idx += getVarint32(&a[idx], t);
      if( t==10 || t==11 ) goto stop;
      if( c==iSrcKey && t!=0 ) goto stop;
      /* A 0 or 1 of a byte (an older format's) the statement writes as none */
      if( t==1 && (u64)hdr+nVal<nRec && a[hdr+nVal]<=1 ) goto stop;
      nVal += sqlite3VdbeSerialTypeLen(t);
    }
    if( c!=nSrcCol || idx!=hdr || (u64)hdr+nVal!=nRec ) goto stop;
    if( iSrcKey<0 ) keyValue = nVal;
    nTypes = hdr - hdrLen + (u32)nExtra;
    if( iSrcKey>=0 ) nKeySer = corvaneIntType(iSrc, bFormat4, &nKeyLen);
    nData = (i64)nVal + nKeyLen + nExtraData;
    /* The record as the statement makes it of the values: the source's types
    ** and values as they are, the rowid's in the key column's place */
    rc = corvaneRecordStart(&v, nTypes, nData, pRec, &zHdr, &zPayload);
    if( rc ) break;
    /* The types and the values on either side of the key's (NULL, of one
    ** byte and no value) as they are, and the rowid between them */
    memcpy(zHdr, &a[hdrLen], keyType-hdrLen);
    zHdr += keyType-hdrLen;
    memcpy(zPayload, &a[hdr], keyValue);
    zPayload += keyValue;
    if( iSrcKey>=0 ){
      u64 k = (u64)iSrc;
      u32 j = nKeyLen;
      *(zHdr++) = (u8)nKeySer;
      while( j>0 ){
        zPayload[--j] = (u8)(k&0xFF);
        k >>= 8;
      }
      zPayload += nKeyLen;
      memcpy(zHdr, &a[keyType+1], hdr-keyType-1);
      zHdr += hdr-keyType-1;
      memcpy(zPayload, &a[hdr+keyValue], nVal-keyValue);
      zPayload += nVal-keyValue;
    }
    for(i=0; i<nExtra; i++){
      u64 e = (u64)aExtra[i];
      u32 j = aExtraLen[i];
      *(zHdr++) = (u8)aExtraSer[i];
      while( j>0 ){
        zPayload[--j] = (u8)(e&0xFF);
        e >>= 8;
      }
      zPayload += aExtraLen[i];
    }
    db->lastRowid = iNew+nDone;
    memset(&x, 0, sizeof(x));
    x.nKey = iNew+nDone;
    x.pData = pRec->z;
    x.nData = pRec->n;
    rc = sqlite3BtreeInsert(F->pCur, &x, BTREE_APPEND, 0);
    if( rc ) break;
    nDone++;
    *piLast = iSrc;
    rc = sqlite3BtreeNext(pSrcCur, 0);
    if( rc==SQLITE_DONE ){
      rc = SQLITE_OK;
      break;
    }
    if( rc ){
      rc = SQLITE_OK;
      goto stop;  /* the statement's read says what failed */
    }
  }
  goto counted;

stop:
  rc = CORVANE_ROWS_BY_STATEMENT;
counted:
  /* OP_Insert's counts of the rows written, none where a write failed */
  *pnDone = nDone;
  if( rc>0 ) rc = corvaneRunError(db, rc);
  db->nChange = rc>0 ? 0 : nDone;
  if( rc<=0 ) db->nTotalChange += nDone;
  goto done;

by_statement:
  rc = CORVANE_ROWS_BY_STATEMENT;
done:
  if( pSrcCur ) corvaneCloseCursor(pSrc, pSrcCur);
  sqlite3_free(aBuf);
  if( bCur ) sqlite3BtreeCloseCursor(F->pCur);
  if( pTab ) *pzName = pTab->zName;
  if( rc==SQLITE_OK ) sqlite3Error(db, SQLITE_OK);
  corvaneRowsEnd(db, rc);
  sqlite3_mutex_leave(pSrc->mutex);
  sqlite3_mutex_leave(db->mutex);
  return rc;
}
