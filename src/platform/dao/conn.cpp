// One SQLite connection: the statement cache, table definitions, and the
// rules applied to rows written by the program's SQL.

// The pre-update hook (built into Debian's SQLite) sees each row the
// program's SQL writes; its declarations are behind this switch.
#define SQLITE_ENABLE_PREUPDATE_HOOK 1

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <limits>

#include "platform/base/rounding.h"
#include "platform/dao/internal.h"

namespace dao::detail {
namespace {

// Statements kept prepared per connection (SQL texts, least recently used
// dropped first).
constexpr std::size_t kCachedStatements = 256;
// Idle copies kept of one text (more are in use only while stepping).
constexpr std::size_t kIdlePerText = 4;
// Stored queries used as tables may use each other, not endlessly.
constexpr int kMaxViewDepth = 8;

bool tailIsEmpty(const char* tail) {
    if (!tail) return true;
    for (const auto& t : tokenize(tail))
        if (t.kind != Tok::Space && t.kind != Tok::Comment && !(t.kind == Tok::Punct && t.text == ";")) return false;
    return true;
}

// What one column of a plain write gets: parameter ?N, or (param 0) a
// whole-number literal, known before the statement runs.
struct PlainValue {
    int param;
    std::int64_t literal;
    std::string column;
};

// `UPDATE t SET a = ?, b = 2 [WHERE ...]` or `INSERT INTO t (a, b) VALUES
// (?N, -1)`: the table, and what each column gets. Any other shape (an
// expression, a subquery, named or more rows) is none.
bool plainParamWrite(std::string_view text, std::string& table, std::vector<PlainValue>& writes, bool& insert) {
    std::vector<Token> t;
    for (const auto& tok : tokenize(text))
        if (tok.kind != Tok::Space && tok.kind != Tok::Comment) t.push_back(tok);
    while (!t.empty() && t.back().kind == Tok::Punct && t.back().text == ";") t.pop_back();
    std::size_t i = 0;
    auto word = [&](std::string_view w) {
        return i < t.size() && t[i].kind == Tok::Word && equalsNoCase(t[i].text, w) && ++i;
    };
    auto punct = [&](std::string_view p) { return i < t.size() && t[i].kind == Tok::Punct && t[i].text == p && ++i; };
    auto name = [&](std::string& out) {
        if (i >= t.size() || (t[i].kind != Tok::Word && t[i].kind != Tok::Quoted)) return false;
        out = identifierName(t[i++]);
        return true;
    };
    // SQLite numbers a bare ? one past the highest number so far.
    int highest = 0;
    auto param = [&](int& n) {
        if (i >= t.size() || t[i].kind != Tok::Param || t[i].text[0] != '?') return false;
        const std::string_view digits = t[i++].text.substr(1);
        if (digits.empty()) n = ++highest;
        else if (digits.size() > 6) return false;
        else n = std::stoi(std::string(digits));
        highest = std::max(highest, n);
        return n > 0;
    };
    // A parameter, or digits with an optional minus (SQLite folds -1 to a
    // whole number too).
    auto value = [&](const std::string& column) {
        int n = 0;
        if (param(n)) {
            writes.push_back({n, 0, column});
            return true;
        }
        const bool minus = punct("-");
        if (i >= t.size() || t[i].kind != Tok::Number || t[i].text.size() > 18) return false;
        const std::string_view digits = t[i++].text;
        if (!std::all_of(digits.begin(), digits.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) return false;
        const std::int64_t v = std::stoll(std::string(digits));
        writes.push_back({0, minus ? -v : v, column});
        return true;
    };
    std::string col;
    if (word("UPDATE")) {
        if (!name(table) || !word("SET")) return false;
        do {
            if (!name(col) || !punct("=") || !value(col)) return false;
        } while (punct(","));
        return i == t.size() || word("WHERE");
    }
    insert = true;
    if (!word("INSERT") || !word("INTO") || !name(table) || !punct("(")) return false;
    std::vector<std::string> cols;
    do {
        if (!name(col)) return false;
        cols.push_back(col);
    } while (punct(","));
    if (!punct(")") || !word("VALUES") || !punct("(")) return false;
    for (const auto& c : cols)
        if ((&c != &cols.front() && !punct(",")) || !value(c)) return false;
    return punct(")") && i == t.size();
}

// A setting, another file, or the schema table itself. The pragmas the
// layer runs on its own (reading a table's shape, the change check, its
// table rebuilds) stay allowed.
bool reachesPastTheRows(int action, const char* a) {
    switch (action) {
        case SQLITE_ATTACH:
        case SQLITE_DETACH:
            return true;
        case SQLITE_PRAGMA:
            if (!a) return true;
            for (const char* own : {"table_info", "table_xinfo", "index_list", "index_info", "index_xinfo",
                                    "foreign_key_list", "data_version", "legacy_alter_table"})
                if (equalsNoCase(a, own)) return false;
            return true;
        case SQLITE_INSERT:
        case SQLITE_UPDATE:
        case SQLITE_DELETE:
            return a && (equalsNoCase(a, "sqlite_master") || equalsNoCase(a, "sqlite_schema") ||
                         equalsNoCase(a, "sqlite_temp_master") || equalsNoCase(a, "sqlite_temp_schema"));
        default:
            return false;
    }
}

}  // namespace

Conn::Conn(sqlite3* db, std::string path, bool readOnly, bool shared)
    : db_(db), path_(std::move(path)), readOnly_(readOnly), shared_(shared) {
    sqlite3_preupdate_hook(db_, &Conn::preupdate, this);
    sqlite3_rollback_hook(db_, &Conn::rollbackHook, this);
    // Installed once, before any statement: setting an authorizer expires
    // every statement prepared so far.
    sqlite3_set_authorizer(db_, &Conn::authorize, this);
}

// Notes the tables (and updated columns) of main a statement writes while
// its shape is built; allows everything.
int Conn::authorize(void* self, int action, const char* a, const char* b, const char* dbName, const char*) {
    auto* c = static_cast<Conn*>(self);
    if (c->confined_ && reachesPastTheRows(action, a)) {
        c->refused_ = true;
        return SQLITE_DENY;
    }
    Written* w = c->written_;
    if (w && (action == SQLITE_INSERT || action == SQLITE_UPDATE) && a && dbName && std::strcmp(dbName, "main") == 0)
        w->emplace_back(a, action == SQLITE_UPDATE && b ? b : "");
    if (SchemaTouch* t = c->schemaTouch_) {
        const bool main = dbName && std::strcmp(dbName, "main") == 0;
        const char* table = nullptr;
        switch (action) {
            case SQLITE_READ:
            case SQLITE_SELECT:
            case SQLITE_FUNCTION:
            case SQLITE_REINDEX:
                break;
            case SQLITE_CREATE_TABLE:
            case SQLITE_DROP_TABLE:
            case SQLITE_INSERT:
            case SQLITE_UPDATE:
            case SQLITE_DELETE:
                table = a;
                break;
            case SQLITE_CREATE_INDEX:
            case SQLITE_DROP_INDEX:
                table = b;
                break;
            default:
                t->unknown = true;  // a rename, a view, a trigger, another schema
        }
        if (table) {
            if (!main) t->unknown = true;
            // The engine's own tables (the schema, the statistics) hold no rows watched.
            else if (std::strncmp(table, "sqlite_", 7) != 0) t->tables.emplace_back(table);
        }
    }
    return SQLITE_OK;
}

// Every rollback of a whole transaction, the engine's own ones included:
// rows read since it began may be gone.
void Conn::rollbackHook(void* self) {
    auto* c = static_cast<Conn*>(self);
    if (!c->rollingBack_) c->rolledBack();
}

void Conn::transactionEnded() {
    for (auto& [name, w] : writes_) {
        w.inTransaction = false;
        for (WatchedRows* r : w.watches) r->transactionEnded();
    }
}

void Conn::transactionUndone(bool outer) {
    if (epoch_ != txnEpoch_ || txnElsewhere_) {
        moveEpoch();
    } else {
        for (auto& [name, w] : writes_) {
            if (w.inTransaction) w.note(TableWrites::kBarrier);
            for (WatchedRows* r : w.watches) r->undone();
        }
    }
    if (outer) transactionEnded();
}

Conn::~Conn() { close(); }

void Conn::confine(bool on) {
    confined_ = on;
    if (!on) return;
    refused_ = false;
    dropCached();
}

void Conn::copyLogOffThread(int pages) {
    if (db_ && !checkpointer_) checkpointer_ = Checkpointer::install(db_, path_, pages);
}

sqlite3* Conn::db() const {
    if (!db_) raise(errnum::kNoDatabase, "Object invalid or no longer set.");
    return db_;
}

void Conn::close() {
    if (!db_) return;
    auto live = live_;
    for (auto* rs : live) rs->connectionClosed();
    live_.clear();
    dropShared();
    CORVANE_ASSERT(depth >= 0 && lost >= 0, path_ + " closed with " + std::to_string(depth) + " levels open");
    dropCached();
    fixStmts_.clear();
    tables_.clear();
    versionStmt_.reset();
    sqlite3_preupdate_hook(db_, nullptr, nullptr);
    sqlite3_rollback_hook(db_, nullptr, nullptr);
    sqlite3_set_authorizer(db_, nullptr, nullptr);
    // Its copy ends and its connection closes first: the last connection's
    // close copies the log and removes it.
    checkpointer_.reset();
    if (sqlite3_close(db_) != SQLITE_OK) sqlite3_close_v2(db_);
    db_ = nullptr;
    std::error_code ec;
    for (const auto& f : removeOnClose_) std::filesystem::remove(f, ec);
    removeOnClose_.clear();
}

// Outside a transaction the statement also takes the file's newest state.
void Conn::checkDataVersion() {
    if (!versionStmt_) versionStmt_ = prepare("PRAGMA data_version");
    sqlite3_stmt* st = versionStmt_.get();
    if (sqlite3_step(st) != SQLITE_ROW) raiseStep(st);
    const std::int64_t v = sqlite3_column_int64(st, 0);
    sqlite3_reset(st);
    if (v == dataVersion_) return;
    dataVersion_ = v;
    moveEpoch();
}

void Conn::detach(RecordsetImpl* rs) { live_.erase(std::remove(live_.begin(), live_.end(), rs), live_.end()); }

Stmt Conn::prepare(const std::string& sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v3(db(), sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &raw,
                           nullptr) != SQLITE_OK)
        raiseSqlite(db_, sql);
    return Stmt(raw);
}

Stmt Conn::preparePooled(const std::string& sql) {
    auto it = pool_.find(sql);
    if (it == pool_.end() || it->second.empty()) return prepare(sql);
    Stmt st = std::move(it->second.back());
    it->second.pop_back();
    CORVANE_ASSERT(pooled_ > 0, "an idle statement taken from a pool that counts none");
    --pooled_;
    return st;
}

void Conn::giveBack(std::string sql, Stmt st) {
    // Bounded: the texts are a few per table and projection.
    constexpr std::size_t kMaxPooled = 1024;
    if (!st || !db_) return;
    sqlite3_reset(st.get());
    sqlite3_clear_bindings(st.get());
    if (pooled_ >= kMaxPooled) {
        pool_.clear();
        pooled_ = 0;
    }
    auto& idle = pool_[std::move(sql)];
    if (idle.size() >= kIdlePerText) return;
    idle.push_back(std::move(st));
    ++pooled_;
}

sqlite3_stmt* Conn::sharedStatement(const std::string& sql) {
    // Bounded: a table's column sets are few, but nothing stops a caller
    // from writing every combination.
    constexpr std::size_t kMaxSharedStatements = 4096;
    auto it = sharedStmts_.find(sql);
    if (it != sharedStmts_.end()) return it->second.stmt.get();
    if (sharedStmts_.size() >= kMaxSharedStatements) dropShared();
    return sharedStmts_.emplace(sql, Shared{prepare(sql), nullptr, nullptr}).first->second.stmt.get();
}

CorvaneRowFrame* Conn::sharedRowFrame(const std::string& sql, const std::string& table, const std::vector<int>& cids,
                                      const std::vector<const char*>& names) {
    auto it = sharedStmts_.find(sql);
    if (it == sharedStmts_.end()) return nullptr;
    if (!it->second.frame)
        it->second.frame.reset(
            corvane_row_frame(db(), table.c_str(), static_cast<int>(cids.size()), cids.data(), names.data(),
                              &Conn::preupdate, this));
    return it->second.frame.get();
}

InsertFrame Conn::makeInsertFrame(const std::string& table, const std::vector<int>& cids,
                                  const std::vector<const char*>& names) {
    return InsertFrame(corvane_insert_frame(db(), table.c_str(), static_cast<int>(cids.size()), cids.data(),
                                            names.data(), &Conn::preupdate, this));
}

CorvaneInsertFrame* Conn::sharedInsertFrame(const std::string& sql, const std::string& table,
                                            const std::vector<int>& cids, const std::vector<const char*>& names) {
    auto it = sharedStmts_.find(sql);
    if (it == sharedStmts_.end()) return nullptr;
    if (!it->second.insertFrame) it->second.insertFrame = makeInsertFrame(table, cids, names);
    return it->second.insertFrame.get();
}

CorvaneInsertFrame* Conn::appendFrame(const std::string& key, const std::string& table, const std::vector<int>& cids,
                                      const std::vector<const char*>& names) {
    // Bounded as the shared statements are.
    constexpr std::size_t kMaxAppendFrames = 1024;
    auto it = appendFrames_.find(key);
    if (it == appendFrames_.end()) {
        if (appendFrames_.size() >= kMaxAppendFrames) appendFrames_.clear();
        it = appendFrames_.emplace(key, makeInsertFrame(table, cids, names)).first;
    }
    return it->second.get();
}

Stmt Conn::prepareText(const std::string& text, bool retryWithView) {
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v3(db(), text.c_str(), static_cast<int>(text.size()), SQLITE_PREPARE_PERSISTENT, &raw,
                                &tail);
    if (rc != SQLITE_OK) {
        const char* msg = sqlite3_errmsg(db_);
        constexpr const char kNoTable[] = "no such table: ";
        if (retryWithView && std::strncmp(msg, kNoTable, sizeof kNoTable - 1) == 0) {
            std::string name = msg + sizeof kNoTable - 1;
            if (name.rfind("main.", 0) == 0) name.erase(0, 5);
            if (createStoredQueryView(name)) return prepareText(text, false);
            prepareText(text, false);  // raises the original error
        }
        raiseSqlite(db_, text);
    }
    Stmt st(raw);
    if (!st) raise(errnum::kSyntax, "empty statement (in: " + text + ")");
    if (!tailIsEmpty(tail)) raise(errnum::kSyntax, "Characters found after end of SQL statement. (in: " + text + ")");
    return st;
}

// A stored parameterless query named in FROM becomes a view of this
// connection, as Jet lets a saved query stand for a table.
bool Conn::createStoredQueryView(const std::string& name) {
    if (viewDepth_ >= kMaxViewDepth || !table("MSysQueries")) return false;
    std::string body;
    {
        Stmt q = prepare("SELECT SQL FROM MSysQueries WHERE Name = ?1 COLLATE NOCASE");
        sqlite3_bind_text(q.get(), 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
        if (sqlite3_step(q.get()) != SQLITE_ROW) return false;
        const unsigned char* p = sqlite3_column_text(q.get(), 0);
        if (!p) return false;
        body = reinterpret_cast<const char*>(p);
    }
    SqlPlan plan = planSql(body);
    if (plan.kind != SqlKind::Query || !plan.params.empty() || (plan.hasTop && plan.topPercent)) return false;
    std::string text = plan.text;
    while (!text.empty() && (text.back() == ';' || std::isspace(static_cast<unsigned char>(text.back()))))
        text.pop_back();
    if (plan.hasTop) text += " LIMIT " + std::to_string(static_cast<long long>(plan.topN));
    ++viewDepth_;
    struct Down {
        int& d;
        ~Down() { --d; }
    } down{viewDepth_};
    try {
        Stmt create = prepareText("CREATE TEMP VIEW " + quoteIdent(name) + " AS " + text);
        if (sqlite3_step(create.get()) != SQLITE_DONE) return false;
    } catch (const Error&) {
        return false;
    }
    return true;
}

namespace {

// What the hooks collect into while a statement is built, unset however it ends.
template <class T>
struct ClearedOnExit {
    T*& at;
    ~ClearedOnExit() { at = nullptr; }
};

}  // namespace

std::shared_ptr<QueryShape> Conn::buildShape(std::string_view sql, Purpose purpose,
                                             const std::vector<std::string>* params, Stmt& stmt) {
    auto s = std::make_shared<QueryShape>();
    if (purpose == Purpose::Internal) {
        s->text = std::string(sql);
        s->sql.text = s->text;
        stmt = prepareText(s->text, false);
        s->visible = sqlite3_column_count(stmt.get());
        return s;
    }
    s->sql = planSql(sql, params);
    if (s->sql.kind == SqlKind::AddCounter) return s;  // the layer's own work, nothing to prepare
    if (s->sql.dml) {
        // What the statement (its triggers included) writes, as SQLite
        // compiles it.
        Written written;
        written_ = &written;
        const ClearedOnExit<Written> done{written_};
        stmt = prepareText(s->sql.text);
        // The look-ups below prepare statements of their own: nothing may
        // add to the list while it is read.
        written_ = nullptr;
        s->text = s->sql.text;
        s->writesNarrow = writesNarrowColumn(written);
        s->updatesOnly = updatedColumns(written);
        noteBoundRules(*s, written);
        s->visible = sqlite3_column_count(stmt.get());
        return s;
    }
    if (s->sql.kind == SqlKind::Ddl) {
        SchemaTouch touch;
        schemaTouch_ = &touch;
        const ClearedOnExit<SchemaTouch> done{schemaTouch_};
        s->text = s->sql.text;
        stmt = prepareText(s->text);
        s->schemaTablesNamed = !touch.unknown;
        s->schemaTables = std::move(touch.tables);
        s->visible = sqlite3_column_count(stmt.get());
        return s;
    }
    std::vector<std::string> hidden;
    Stmt probe;
    if (s->sql.hasTop && !s->sql.order.empty()) {
        probe = prepareText(s->sql.text);
        const int n = sqlite3_column_count(probe.get());
        s->visible = n;
        for (const auto& term : s->sql.order) {
            int col = -1;
            if (term.ordinal > 0) {
                if (term.ordinal > n) raise(errnum::kSyntax, "ORDER BY column out of range (in: " + std::string(sql) + ")");
                col = term.ordinal - 1;
            } else if (!term.name.empty()) {
                for (int i = 0; i < n && col < 0; ++i)
                    if (equalsNoCase(sqlite3_column_name(probe.get(), i), term.name)) col = i;
            }
            if (col < 0) {
                if (s->sql.selectListEnd == std::string::npos)
                    raise(errnum::kSyntax, "TOP cannot compare this ORDER BY key (in: " + std::string(sql) + ")");
                hidden.push_back(term.expr);
                col = n + static_cast<int>(hidden.size()) - 1;
            }
            s->topKeys.push_back(col);
        }
    }
    bool wantRowid = purpose == Purpose::Keyset && s->sql.singleTable && s->sql.selectListEnd != std::string::npos;
    if (wantRowid) hidden.push_back("rowid");
    s->text = withHiddenColumns(s->sql, hidden);
    if (wantRowid) {
        try {
            stmt = prepareText(s->text);
        } catch (const Error&) {
            // A view, or a table without rowid: not written back.
            hidden.pop_back();
            wantRowid = false;
            s->text = withHiddenColumns(s->sql, hidden);
        }
    }
    if (!stmt) stmt = probe && hidden.empty() ? std::move(probe) : prepareText(s->text);
    const int count = sqlite3_column_count(stmt.get());
    if (!s->sql.hasTop || s->sql.order.empty()) s->visible = count - static_cast<int>(hidden.size());
    if (wantRowid) s->rowidColumn = count - 1;
    return s;
}

// Whether an INSERT (any column) or UPDATE (of these columns) of the tables
// named writes a Byte or Integer column.
std::vector<std::pair<std::string, std::vector<int>>> Conn::updatedColumns(const Written& written) {
    std::vector<std::pair<std::string, std::vector<int>>> r;
    std::vector<std::string> whole;  // tables written otherwise too
    for (const auto& [name, column] : written) {
        auto t = column.empty() ? nullptr : table(name);
        const int cid = t ? t->ordinal(column) : -1;
        if (cid < 0) {
            whole.push_back(name);
            continue;
        }
        auto it = std::find_if(r.begin(), r.end(), [&](const auto& e) { return e.first == name; });
        if (it == r.end()) it = r.insert(r.end(), {name, {}});
        if (std::find(it->second.begin(), it->second.end(), cid) == it->second.end()) it->second.push_back(cid);
    }
    std::erase_if(r, [&](const auto& e) { return std::find(whole.begin(), whole.end(), e.first) != whole.end(); });
    return r;
}

void Conn::noteBoundRules(QueryShape& s, const Written& written) {
    std::string name;
    std::vector<PlainValue> writes;
    bool insert = false;
    if (!plainParamWrite(s.sql.text, name, writes, insert)) return;
    auto info = table(name);
    if (!info || info->withoutRowid) return;
    // Nothing else written: no trigger, no other table.
    for (const auto& [t, column] : written)
        if (!equalsNoCase(t, info->name)) return;
    if (hasTriggers(info->name)) return;
    if (roundStale_) loadRounding();
    const RoundCols* r = roundingOf(info->name);
    if (!r) return;
    std::vector<bool> given(r->rule.size(), false);
    std::vector<QueryShape::BoundRule> rules;
    for (const auto& w : writes) {
        const int cid = info->ordinal(w.column);
        if (cid < 0) return;
        const auto c = static_cast<std::size_t>(cid);
        if (c >= r->rule.size() || r->rule[c] == 0) continue;
        given[c] = true;
        QueryShape::BoundRule b{w.param, r->rule[c], std::numeric_limits<std::int64_t>::min(),
                                std::numeric_limits<std::int64_t>::max()};
        if (r->range[c] >= 0) {
            const Range& rg = r->ranges[static_cast<std::size_t>(r->range[c])];
            b.lo = rg.lo;
            b.hi = rg.hi;
        }
        // A literal is checked now: one that breaks its rule leaves the
        // statement to the check of its rows.
        if (w.param == 0) {
            if (!followsRule(b, w.literal)) return;
            continue;
        }
        rules.push_back(b);
    }
    // A row inserted takes its defaults in the columns not named.
    if (insert)
        for (std::size_t c = 0; c < given.size(); ++c)
            if (r->rule[c] != 0 && !given[c]) return;
    s.boundTable = info->name;
    s.boundRules = std::move(rules);
}

bool Conn::hasTriggers(const std::string& table) {
    static const std::string sql =
        "SELECT 1 FROM sqlite_schema WHERE type = 'trigger' AND tbl_name = ?1 COLLATE NOCASE";
    Stmt q = preparePooled(sql);
    sqlite3_bind_text(q.get(), 1, table.data(), static_cast<int>(table.size()), SQLITE_STATIC);
    // A failed look counts as a trigger: the careful path.
    const bool found = sqlite3_step(q.get()) != SQLITE_DONE;
    giveBack(sql, std::move(q));
    return found;
}

bool Conn::followsRule(const QueryShape::BoundRule& b, std::int64_t i) {
    if ((b.rule & RoundCols::kFlag) && i != 0 && i != -1) return false;
    return !(b.rule & RoundCols::kInt) || (i >= b.lo && i <= b.hi);
}

void Conn::trustBound(const QueryShape& shape, const Args& args) {
    if (shape.boundTable.empty()) return;
    // A cascade writes other rows with the values bound.
    int keys = 0;
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_FKEY, -1, &keys);
    if (keys) return;
    for (const auto& b : shape.boundRules) {
        const Variant* v = paramValue(shape, args, b.param);
        if (!v) return;
        std::int64_t i;
        if (v->type() == corvane::VarType::Long) i = v->toInt64();
        else if (v->type() == corvane::VarType::Boolean) i = v->toBool() ? -1 : 0;
        else return;  // a real, text or NULL: the check decides
        if (!followsRule(b, i)) return;
    }
    boundTrusted_ = &shape.boundTable;
}

bool Conn::writesNarrowColumn(const Written& written) {
    std::int64_t lo, hi;
    for (const auto& [name, column] : written) {
        auto t = table(name);
        if (!t) continue;
        for (const auto& c : t->cols)
            if (narrowRange(c.type, lo, hi) && (column.empty() || equalsNoCase(c.name, column))) return true;
    }
    return false;
}

void Conn::dropCached() {
    pool_.clear();
    pooled_ = 0;
    for (auto& e : lru_) e->cached = false;
    forgetRecent();
    cache_.clear();
    lru_.clear();
}

Prepared Conn::take(CacheList::iterator it) {
    lru_.splice(lru_.begin(), lru_, it);
    const std::shared_ptr<CachedStatement>& e = *it;
    CORVANE_ASSERT(e->shape != nullptr, "a cached statement without its shape: " + e->key);
    Prepared p{nullptr, e->shape, e};
    if (!e->idle.empty()) {
        p.stmt = std::move(e->idle.back());
        e->idle.pop_back();
    } else if (e->shape->sql.kind != SqlKind::AddCounter) {
        p.stmt = prepareText(e->shape->text);
    }
    return p;
}

Prepared Conn::acquire(std::string_view sql, Purpose purpose, const std::vector<std::string>* params) {
    db();
    const bool named = params && !params->empty();
    Recent* recent = nullptr;
    if (!named) {
        recent = &recent_[recentSlot(sql.data(), sql.size(), purpose)];
        if (recent->data == sql.data() && recent->size == sql.size() && recent->purpose == purpose &&
            std::memcmp((*recent->it)->key.data() + 1, sql.data(), sql.size()) == 0)
            return take(recent->it);
    }
    std::string key(1, static_cast<char>(purpose));
    if (named) {
        for (const auto& p : *params) key += lowerAscii(p) + '\x1f';
        key += '\x1e';
    }
    key += sql;
    auto it = cache_.find(key);
    if (it == cache_.end()) {
        Stmt st;
        auto shape = buildShape(sql, purpose, params, st);
        auto entry = std::make_shared<CachedStatement>();
        entry->key = key;
        entry->shape = shape;
        lru_.push_front(entry);
        it = cache_.emplace(std::move(key), lru_.begin()).first;
        while (lru_.size() > kCachedStatements) {
            const auto last = std::prev(lru_.end());
            for (Recent& r : recent_)
                if (r.data && r.it == last) r = Recent{};
            (*last)->cached = false;
            cache_.erase((*last)->key);
            lru_.pop_back();
        }
        // Every cached text is in the list once, in the map once.
        CORVANE_ASSERT(lru_.size() == cache_.size(),
                       std::to_string(lru_.size()) + " statements listed, " + std::to_string(cache_.size()) + " cached");
        if (recent) *recent = Recent{sql.data(), sql.size(), purpose, lru_.begin()};
        return Prepared{std::move(st), std::move(shape), entry};
    }
    if (recent) *recent = Recent{sql.data(), sql.size(), purpose, it->second};
    return take(it->second);
}

void Conn::release(Prepared&& p) {
    if (!p.stmt || !db_) return;
    sqlite3_reset(p.stmt.get());
    sqlite3_clear_bindings(p.stmt.get());
    if (p.entry && p.entry->cached && p.entry->idle.size() < kIdlePerText) p.entry->idle.push_back(std::move(p.stmt));
    p.stmt.reset();
    p.entry.reset();
}

void Conn::run(const std::string& sql) {
    Lease lease(*this, acquire(sql, Purpose::Internal));
    int rc;
    while ((rc = sqlite3_step(lease.get())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) raiseStep(lease.get());
}

bool Conn::truncate(std::string_view name) {
    const auto t = table(name);
    if (!t || readOnly_) return false;
    TableWrites& w = writes_[t->name];
    lastTable_.name.clear();
    if (!w.watches.empty()) return false;
    int foreignKeys = 0;
    sqlite3_db_config(db(), SQLITE_DBCONFIG_ENABLE_FKEY, -1, &foreignKeys);
    if (foreignKeys) return false;
    if (hasTriggers(t->name)) return false;
    {
        Stmt st = prepare(
            "SELECT sql NOT LIKE 'CREATE VIRTUAL%' FROM sqlite_schema WHERE type = 'table' AND name = ?1 COLLATE NOCASE");
        sqlite3_bind_text(st.get(), 1, t->name.data(), static_cast<int>(t->name.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st.get()) != SQLITE_ROW || sqlite3_column_int(st.get(), 0) == 0) return false;
    }
    // Prepared and stepped without the hook: SQLite decides on the
    // truncation when it builds the statement (again after a schema change).
    struct HookOff {
        Conn& c;
        explicit HookOff(Conn& conn) : c(conn) { sqlite3_preupdate_hook(c.db_, nullptr, nullptr); }
        ~HookOff() { sqlite3_preupdate_hook(c.db_, &Conn::preupdate, &c); }
    };
    std::int64_t gone = 0;
    {
        HookOff off(*this);
        Stmt st = prepare("DELETE FROM main." + quoteIdent(t->name));
        int rc;
        while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) raiseStep(st.get());
        gone = sqlite3_changes64(db_);
    }
    // What the hook notes of every deleted row.
    if (gone > 0) {
        w.note(TableWrites::kBarrier);
        if (depth > 0) w.inTransaction = true;
    }
    recordsAffected = gone;
    return true;
}

std::shared_ptr<const TableInfo> Conn::table(std::string_view name) {
    std::string key = lowerAscii(name);
    auto it = tables_.find(key);
    if (it != tables_.end()) return it->second;
    auto t = loadTableInfo(db(), name);
    if (t) tables_[key] = t;
    return t;
}

std::shared_ptr<const TableInfo> Conn::requireTable(std::string_view name) {
    auto t = table(name);
    if (!t) raise(errnum::kTableNotFound, "The database engine cannot find the input table '" + std::string(name) + "'.");
    return t;
}

void Conn::schemaChanged(const std::vector<std::string>* tables) {
    // What a text was found to mean (its columns, where the rowid is) may
    // have changed with the schema.
    dropCached();
    tables_.clear();
    fixStmts_.clear();
    roundStale_ = true;
    if (!tables) return moveEpoch();
    ++epoch_;
    for (auto& [name, w] : writes_) {
        if (std::none_of(tables->begin(), tables->end(), [&](const std::string& t) { return equalsNoCase(t, name); }))
            continue;
        for (WatchedRows* r : w.watches) r->all = true;
    }
}

// ---- whole numbers and flags written by SQL ------------------------------------

void Conn::loadRounding() {
    lastTable_.name.clear();
    rounding_.clear();
    Stmt st = prepare(
        "SELECT m.name, p.cid, p.name, p.type, p.pk FROM sqlite_schema AS m, pragma_table_info(m.name) AS p "
        "WHERE m.type = 'table'");
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        auto text = [&](int c) {
            const unsigned char* p = sqlite3_column_text(st.get(), c);
            return p ? std::string(reinterpret_cast<const char*>(p)) : std::string();
        };
        RoundCols& rc2 = rounding_[text(0)];
        std::string decl = text(3);
        if (sqlite3_column_int(st.get(), 4) > 0 && equalsNoCase(decl, "INTEGER")) continue;  // the rowid
        std::size_t paren = decl.find('(');
        std::string word = decl.substr(0, paren);
        while (!word.empty() && word.back() == ' ') word.pop_back();
        TypeSpelling sp;
        if (!jetType(word, 0, sp)) continue;
        Kind k = kindOf(sp.type);
        const int cid = sqlite3_column_int(st.get(), 1);
        if (k == Kind::Int) {
            rc2.intCids.push_back(cid);
            rc2.ints.push_back(text(2));
            std::int64_t lo, hi;
            int range = -1;
            if (narrowRange(sp.type, lo, hi)) {
                range = static_cast<int>(rc2.ranges.size());
                rc2.ranges.push_back(Range{cid, lo, hi, text(2)});
            }
            rc2.note(cid, RoundCols::kInt, range);
        } else if (k == Kind::Bool) {
            rc2.flagCids.push_back(cid);
            rc2.flags.push_back(text(2));
            rc2.note(cid, RoundCols::kFlag);
        }
    }
    if (rc != SQLITE_DONE) raiseStep(st.get());
    roundStale_ = false;
}

const Conn::RoundCols* Conn::roundingOf(const std::string& table) {
    auto it = rounding_.find(table);
    if (it == rounding_.end()) {
        loadRounding();
        it = rounding_.find(table);
    }
    return it == rounding_.end() ? nullptr : &it->second;
}

void Conn::beforeWrite(const QueryShape* shape) {
    requireWriter();
    writing_ = shape;
    boundTrusted_ = nullptr;
    if (roundStale_) loadRounding();
    pending_.clear();
    overflow_.clear();
}

void Conn::addPending(const char* table, sqlite3_int64 rowid) {
    for (auto& p : pending_)
        if (p.table == table) {
            if (p.rowids.empty() || p.rowids.back() != rowid) p.rowids.push_back(rowid);
            return;
        }
    pending_.push_back(Pending{table, {rowid}});
}

Conn::Entries Conn::entriesOf(const char* table) {
    const std::string_view name(table);
    if (lastTable_.name == name) return lastTable_.entries;
    Entries e;
    // Every table written gets its entry: a rollback moves the tables a
    // transaction wrote, also those nobody read yet.
    if (auto w = writes_.find(name); w != writes_.end()) e.writes = &w->second;
    else e.writes = &writes_[std::string(name)];
    if (auto r = rounding_.find(name); r != rounding_.end()) e.rounding = &r->second;
    // SQLite's own tables (the autonumber counters) are written between the
    // rows of another table: they stay out of the cache.
    if (name.rfind("sqlite_", 0) != 0) lastTable_ = {std::string(name), e};
    return e;
}

const std::vector<int>* Conn::columnsWritten(const char* table) const {
    if (rowWriteColumns_ && equalsNoCase(*rowWriteTable_, table)) return rowWriteColumns_;
    return writing_ ? writing_->columnsUpdated(table) : nullptr;
}

void Conn::noteKeyMove(TableWrites& w, const char* table, int op, sqlite3_int64 newKey, const std::vector<int>* cids) {
    if (op == SQLITE_INSERT) {
        // A new row above every row found comes after them among equal keys.
        if (newKey <= w.highestFound) w.keyMovedAt = w.count;
        else w.highestFound = newKey;
        return;
    }
    if (!cids) {
        w.keyMovedAt = w.count;
        return;
    }
    if (w.indexedEpoch != epoch_) {
        // The table as the cursors know it (no statement runs in the hook);
        // unknown, every column counts as a key column.
        w.indexed.clear();
        if (const auto t = tables_.find(lowerAscii(table)); t != tables_.end() && t->second) {
            w.indexed.assign(t->second->cols.size(), 0);
            for (const IndexDef& ix : t->second->indexes)
                for (const int c : ix.cols) w.indexed[static_cast<std::size_t>(c)] = 1;
        }
        w.indexedEpoch = epoch_;
    }
    for (const int c : *cids) {
        if (static_cast<std::size_t>(c) >= w.indexed.size() || w.indexed[static_cast<std::size_t>(c)]) {
            w.keyMovedAt = w.count;
            return;
        }
    }
}

// An update of named columns (by a cursor, or SQL that names them) concerns
// the watches of one of them; any other write every watch. A row met
// under another rowid is told under both. `more` rows (of `keys`, each its
// own old and new key, those `found` marks) are told after oldKey, as the
// hook would tell each in turn.
void Conn::tellWatches(const TableWrites& w, int op, bool inPlace, sqlite3_int64 oldKey, sqlite3_int64 newKey,
                       const std::vector<int>* cids, const InPlaceKeys* more) {
    // The columns written as the watches hold theirs, once for all of them.
    if (cids) {
        writtenBits_.clear();
        for (const int c : *cids) WatchedRows::addColumn(writtenBits_, c);
    }
    for (WatchedRows* r : w.watches) {
        if (cids && !r->watchesAny(writtenBits_)) continue;
        if (op != SQLITE_INSERT) r->note(oldKey, depth > 0);
        if (op == SQLITE_INSERT || (op == SQLITE_UPDATE && !inPlace)) r->note(newKey, depth > 0);
        if (more)
            for (std::size_t i = 0; i < more->n; ++i)
                if (more->found[i]) r->note(more->keys[i], depth > 0);
    }
}

Conn::Entries Conn::noteRowWrite(const char* zName, int op, sqlite3_int64 oldKey, sqlite3_int64 newKey,
                                 const InPlaceKeys* more) {
    const Entries e = entriesOf(zName);
    // Only an update that keeps the rowid changes that one row alone.
    const bool inPlace = op == SQLITE_UPDATE && oldKey == newKey;
    if (e.writes) {
        TableWrites& w = *e.writes;
        const bool ownRow = inPlace || op == SQLITE_INSERT;
        const bool watched = !fixing_ && !w.watches.empty();
        const bool keyed = ownRow && w.keyedFinds;
        const std::vector<int>* cids = inPlace && (watched || keyed || w.byColumns) ? columnsWritten(zName) : nullptr;
        if (op == SQLITE_INSERT) w.noteInsert();
        else if (inPlace) w.note(newKey, w.byColumns ? cids : nullptr);
        else w.note(TableWrites::kBarrier);
        if (more)
            for (std::size_t i = 0; i < more->n; ++i)
                if (more->found[i]) w.note(more->keys[i], w.byColumns ? cids : nullptr);
        if (depth > 0) w.inTransaction = true;
        if (watched || keyed) {
            // An update's key mark is the count of its write: the last row's stands.
            if (keyed) noteKeyMove(w, zName, op, newKey, cids);
            // The rounding changes only columns the statement wrote, of
            // rows the watches were told of already.
            if (watched) tellWatches(w, op, inPlace, oldKey, newKey, cids, more);
        }
    }
    return e;
}

std::ptrdiff_t Conn::updateInPlace(const std::string& table, InPlaceRows& rows, std::size_t from,
                                   std::int64_t& written, const char* sql, CorvaneRowFrame* frame) {
    // Else the hook checks the values the statement writes.
    if (!trusted_) return -1;
    const int nSet = static_cast<int>(rows.cids.size());
    const std::size_t at = from * rows.cids.size();
    // One value a column for every row: the call reads them so.
    CORVANE_ASSERT(from < rows.rowids.size() && rows.types.size() == rows.rowids.size() * rows.cids.size() &&
                       rows.ints.size() == rows.types.size() && rows.reals.size() == rows.types.size(),
                   table + ": " + std::to_string(rows.rowids.size()) + " rows in place from " + std::to_string(from) +
                       " with " + std::to_string(rows.types.size()) + " values of " + std::to_string(nSet) + " columns");
    rows.found.resize(rows.rowids.size());
    int done = 0;
    const char* name = nullptr;
    const int nRow = static_cast<int>(rows.rowids.size() - from);
    const int rc =
        frame ? corvane_update_frame_rows(frame, nRow, rows.rowids.data() + from, rows.types.data() + at,
                                          rows.ints.data() + at, rows.reals.data() + at, &done,
                                          rows.found.data() + from, &name)
              : corvane_update_rows(db_, table.c_str(), nSet, rows.cids.data(), rows.names.data(), nRow,
                                    rows.rowids.data() + from, rows.types.data() + at, rows.ints.data() + at,
                                    rows.reals.data() + at, &Conn::preupdate, this, &done,
                                    rows.found.data() + from, &name);
    if (rc == kRowsByStatement) return -1;
    CORVANE_ASSERT(done >= 0 && done <= nRow, table + ": " + std::to_string(done) + " of " + std::to_string(nRow) +
                                                  " rows written in place");
    // Noted as the hook notes them one by one, the first row by itself.
    std::size_t first = from;
    const std::size_t end = from + static_cast<std::size_t>(done);
    while (first < end && !rows.found[first]) ++first;
    if (first < end) {
        const InPlaceKeys more{rows.rowids.data() + first + 1, rows.found.data() + first + 1, end - first - 1};
        noteRowWrite(name, SQLITE_UPDATE, rows.rowids[first], rows.rowids[first], &more);
        written += std::count(rows.found.begin() + static_cast<std::ptrdiff_t>(first),
                              rows.found.begin() + static_cast<std::ptrdiff_t>(end), 1);
    }
    if (rc != SQLITE_OK) raiseSqlite(db_, sql);
    return static_cast<std::ptrdiff_t>(from) + done;
}

int Conn::insertAppend(const std::string& table, const AppendRows& rows, int n, CorvaneInsertFrame* frame) {
    // Else the hook checks the values the statement writes.
    if (!trusted_) return kRowsByStatement;
    CORVANE_ASSERT(n >= 0 && rows.types.size() >= static_cast<std::size_t>(n) * rows.cids.size(),
                   table + ": " + std::to_string(n) + " rows appended from " + std::to_string(rows.types.size()) +
                       " values of " + std::to_string(rows.cids.size()) + " columns");
    int done = 0;
    sqlite3_int64 first = 0;
    const char* name = nullptr;
    const int rc =
        frame ? corvane_insert_frame_rows(frame, n, rows.types.data(), rows.ints.data(), rows.reals.data(),
                                          rows.texts.data(), rows.lengths.data(), &done, &first, &name)
              : corvane_insert_rows(db_, table.c_str(), static_cast<int>(rows.cids.size()), rows.cids.data(),
                                    rows.names.data(), n, rows.types.data(), rows.ints.data(), rows.reals.data(),
                                    rows.texts.data(), rows.lengths.data(), &Conn::preupdate, this, &done, &first,
                                    &name);
    if (rc == kRowsByStatement) return rc;
    CORVANE_ASSERT(done >= 0 && done <= n, table + ": " + std::to_string(done) + " of " + std::to_string(n) + " rows appended");
    // Noted as the hook notes them, row by row.
    for (int r = 0; r < done; ++r) noteRowWrite(name, SQLITE_INSERT, first + r, first + r);
    return rc;
}

std::int64_t Conn::copyAppend(CorvaneInsertFrame* frame, sqlite3* source, const std::string& sourceTable,
                              const std::vector<sqlite3_int64>& extra, CopyLeft& left) {
    left = CopyLeft{true, std::nullopt};
    if (!trusted_ || !frame) return 0;
    sqlite3_int64 done = 0, first = 0, last = 0;
    const char* name = nullptr;
    const int rc = corvane_insert_frame_copy(frame, source, sourceTable.c_str(), static_cast<int>(extra.size()),
                                             extra.data(), &done, &first, &last, &name);
    for (sqlite3_int64 r = 0; r < done; ++r) noteRowWrite(name, SQLITE_INSERT, first + r, first + r);
    if (done > 0) left.after = last;
    if (rc == kRowsByStatement) return done;
    if (rc != SQLITE_OK) raiseSqlite(db_, "INSERT INTO " + std::string(name ? name : "") + " SELECT FROM " + sourceTable);
    left.rest = false;
    return done;
}

void Conn::preupdate(void* self, sqlite3* db, int op, const char* zDb, const char* zName, sqlite3_int64 oldKey,
                     sqlite3_int64 newKey) {
    auto* c = static_cast<Conn*>(self);
    if (std::strcmp(zDb, "main") != 0) {
        if (c->depth > 0) c->txnElsewhere_ = true;
        return;
    }
    const Entries e = c->noteRowWrite(zName, op, oldKey, newKey);
    if (c->trusted_ || op == SQLITE_DELETE) return;
    if (c->boundTrusted_ && equalsNoCase(*c->boundTrusted_, zName)) return;
    if (!e.rounding) {
        c->addPending(zName, newKey);  // a table met for the first time: checked afterwards
        return;
    }
    const RoundCols& r = *e.rounding;
    sqlite3_value* v = nullptr;
    auto checkRange = [&](const Range& rg) {
        if (sqlite3_preupdate_new(db, rg.cid, &v) != SQLITE_OK) return;
        const int t = sqlite3_value_type(v);
        if (t != SQLITE_INTEGER && t != SQLITE_FLOAT) return;
        const double d = t == SQLITE_FLOAT ? corvane::roundHalfEven(sqlite3_value_double(v)) : 0;
        const bool out = t == SQLITE_INTEGER ? sqlite3_value_int64(v) < rg.lo || sqlite3_value_int64(v) > rg.hi
                                             : d < static_cast<double>(rg.lo) || d > static_cast<double>(rg.hi);
        if (out && c->overflow_.empty()) c->overflow_ = std::string(zName) + "." + rg.name;
    };
    auto needsInt = [&](int cid) {
        return sqlite3_preupdate_new(db, cid, &v) == SQLITE_OK && sqlite3_value_type(v) == SQLITE_FLOAT;
    };
    auto needsFlag = [&](int cid) {
        if (sqlite3_preupdate_new(db, cid, &v) != SQLITE_OK) return false;
        const int t = sqlite3_value_type(v);
        return (t == SQLITE_INTEGER || t == SQLITE_FLOAT) && sqlite3_value_double(v) != 0.0 &&
               sqlite3_value_double(v) != -1.0;
    };
    // An UPDATE of named columns leaves the others as they were: they
    // followed the rules already.
    if (const std::vector<int>* only =
            op == SQLITE_UPDATE && c->writing_ ? c->writing_->columnsUpdated(zName) : nullptr) {
        auto ruleOf = [&](int cid) {
            return static_cast<std::size_t>(cid) < r.rule.size() ? r.rule[static_cast<std::size_t>(cid)] : 0;
        };
        for (int cid : *only)
            if (ruleOf(cid) & RoundCols::kInt) {
                const int range = r.range[static_cast<std::size_t>(cid)];
                if (range >= 0) checkRange(r.ranges[static_cast<std::size_t>(range)]);
            }
        for (int cid : *only) {
            const std::uint8_t rule = ruleOf(cid);
            if (((rule & RoundCols::kInt) && needsInt(cid)) || ((rule & RoundCols::kFlag) && needsFlag(cid)))
                return c->addPending(zName, newKey);
        }
        return;
    }
    for (const Range& rg : r.ranges) checkRange(rg);
    for (int cid : r.intCids)
        if (needsInt(cid)) return c->addPending(zName, newKey);
    for (int cid : r.flagCids)
        if (needsFlag(cid)) return c->addPending(zName, newKey);
}

void Conn::applyFixups() {
    if (pending_.empty()) return;
    auto work = std::move(pending_);
    pending_.clear();
    Trusted trusted(*this);
    // Only columns the statement wrote, and noted as written, are rounded.
    fixing_ = true;
    struct Fixing {
        bool& f;
        ~Fixing() { f = false; }
    } fixing{fixing_};
    for (const auto& p : work) {
        const RoundCols* r = roundingOf(p.table);
        if (!r || (r->ints.empty() && r->flags.empty())) continue;
        auto it = fixStmts_.find(p.table);
        if (it == fixStmts_.end()) {
            std::string set, when;
            for (const auto& c : r->ints) {
                set += (set.empty() ? "" : ", ") + quoteIdent(c) + " = jet_int(" + quoteIdent(c) + ")";
                when += (when.empty() ? "" : " OR ") + std::string("typeof(") + quoteIdent(c) + ") = 'real'";
            }
            for (const auto& c : r->flags) {
                set += (set.empty() ? "" : ", ") + quoteIdent(c) + " = jet_bool(" + quoteIdent(c) + ")";
                when += (when.empty() ? "" : " OR ") + quoteIdent(c) + " NOT IN (0, -1)";
            }
            it = fixStmts_
                     .emplace(p.table, prepare("UPDATE " + quoteIdent(p.table) + " SET " + set +
                                               " WHERE rowid = ?1 AND (" + when + ")"))
                     .first;
        }
        sqlite3_stmt* st = it->second.get();
        for (auto rowid : p.rowids) {
            sqlite3_bind_int64(st, 1, rowid);
            if (sqlite3_step(st) != SQLITE_DONE) raiseStep(st);
            sqlite3_reset(st);
        }
    }
}

// ---- schema work the layer does itself -------------------------------------------

std::int64_t Conn::countRows(const QueryShape& shape, const Args& args) {
    Stmt st = prepareText("SELECT COUNT(*) FROM (" + shape.text + ")");
    bindParams(st.get(), shape, args);
    if (sqlite3_step(st.get()) != SQLITE_ROW) raiseStep(st.get());
    return sqlite3_column_int64(st.get(), 0);
}

// SQLite adds no rowid column to a table: the table is rebuilt with the new
// autonumber last, numbered 1..n in row order, its indexes recreated.
void Conn::addCounterColumn(const std::string& table, const std::string& column) {
    auto info = requireTable(table);
    if (info->rowidAlias >= 0 || info->withoutRowid)
        raise(errnum::kSyntax, "The table '" + info->name + "' cannot take another autonumber field.");
    std::string createSql;
    std::vector<std::string> indexSql;
    {
        Stmt q = prepare("SELECT type, sql FROM sqlite_schema WHERE tbl_name = ?1 AND sql IS NOT NULL");
        sqlite3_bind_text(q.get(), 1, info->name.data(), static_cast<int>(info->name.size()), SQLITE_STATIC);
        while (sqlite3_step(q.get()) == SQLITE_ROW) {
            std::string type = reinterpret_cast<const char*>(sqlite3_column_text(q.get(), 0));
            std::string sql = reinterpret_cast<const char*>(sqlite3_column_text(q.get(), 1));
            if (type == "table") createSql = sql;
            else if (type == "index") indexSql.push_back(sql);
        }
    }
    // The column list is the text between the first '(' and its match.
    auto tokens = tokenize(createSql);
    std::size_t open = std::string::npos, close = std::string::npos, pos = 0;
    int depth = 0;
    for (const auto& t : tokens) {
        if (t.kind == Tok::Punct && t.text == "(" && depth++ == 0 && open == std::string::npos) open = pos;
        if (t.kind == Tok::Punct && t.text == ")" && --depth == 0 && close == std::string::npos) close = pos;
        pos += t.text.size();
    }
    if (open == std::string::npos || close == std::string::npos)
        raise(errnum::kSyntax, "cannot read the definition of '" + info->name + "'");
    const std::string temp = info->name + "__rebuild";
    std::string cols;
    for (const auto& c : info->cols) cols += (cols.empty() ? "" : ", ") + quoteIdent(c.name);
    run("SAVEPOINT dao_rebuild");
    try {
        run("PRAGMA legacy_alter_table = ON");
        run("CREATE TABLE " + quoteIdent(temp) + " (" + createSql.substr(open + 1, close - open - 1) + ", " +
            quoteIdent(column) + " INTEGER PRIMARY KEY AUTOINCREMENT)");
        {
            Trusted trusted(*this);
            run("INSERT INTO " + quoteIdent(temp) + " (" + cols + ") SELECT " + cols + " FROM " +
                quoteIdent(info->name) + " ORDER BY rowid");
        }
        run("DROP TABLE " + quoteIdent(info->name));
        run("ALTER TABLE " + quoteIdent(temp) + " RENAME TO " + quoteIdent(info->name));
        for (const auto& s : indexSql) run(s);
        run("PRAGMA legacy_alter_table = OFF");
        run("RELEASE dao_rebuild");
    } catch (...) {
        if (!sqlite3_get_autocommit(db_)) {  // else the engine rolled it all back
            run("ROLLBACK TO dao_rebuild");
            run("RELEASE dao_rebuild");
        }
        run("PRAGMA legacy_alter_table = OFF");
        throw;
    }
    schemaChanged();
}

}  // namespace dao::detail
