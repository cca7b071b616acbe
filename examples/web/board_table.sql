-- The bulletin board table 掲示板m, one row per post. Portable DDL: runs
-- unchanged on SQLite (sqlite3 app.db < board_table.sql) and PostgreSQL
-- (psql -f board_table.sql). Adjust the text sizes to the site's needs.
--
-- The primary key is the unique index on (区分, 番号, 枝番) that keeps two
-- posts made at the same moment from sharing a number: the second insert
-- fails on it, and WebBrdAdd numbers that post again.
CREATE TABLE IF NOT EXISTS 掲示板m (
  区分       VARCHAR(40)  NOT NULL,           -- the board
  日付       VARCHAR(10)  NOT NULL,           -- 'yyyy.mm.dd' of the post
  時間       VARCHAR(8)   NOT NULL,           -- 'hh:mm:ss'
  番号       INTEGER      NOT NULL,           -- thread number within the board, from 1
  枝番       INTEGER      NOT NULL,           -- 0 the opening post, 1, 2, ... the replies
  担当者     VARCHAR(100),                    -- who posted
  タイトル   VARCHAR(400),
  リンク     SMALLINT     NOT NULL DEFAULT 0, -- 0 plain, 1 the message is a link, 2 a '#' title
  メッセージ TEXT,
  最新       VARCHAR(18),                     -- the thread's latest post, 'yyyy.mm.ddhh:mm:ss'
  PRIMARY KEY (区分, 番号, 枝番)
);

-- Pages list a board's threads by their latest activity.
CREATE INDEX IF NOT EXISTS 掲示板m_最新 ON 掲示板m (区分, 最新);
