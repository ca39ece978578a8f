
/*
** Binds whole numbers to n parameters of a statement (aParam[k], counted from
** 1, takes aValue[k]), each exactly as sqlite3_bind_int64 binds it, with the
** statement checked once for all: a row of a few dozen counters costs one
** call instead of one each. Appended after the library's own code, so that
** none of its functions moves (the build's profile matches them by line).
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
