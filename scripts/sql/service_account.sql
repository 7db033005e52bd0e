-- The community service's database account and its table of log-in tokens. Only the service
-- (quenbo-service) holds this account, in its configuration file; no member's program does.
-- It may do what the service's calls need and nothing else: no DELETE outside its own token
-- table, no DROP, no change of the settings row, an account's state or a resource.
--
-- Run it as an administrator with the community database as the current database, once per
-- host the service connects from, after filling in {{USER}}, {{HOST}} and {{PASSWORD}}
-- (`scripts/db service-account` does this). Running it again resets the account to these grants.

-- Passwords are kept as Argon2id hashes (about 100 characters) once the service has seen them.
ALTER TABLE `Quenbo登录验证` MODIFY `密码` VARCHAR(128) NOT NULL DEFAULT '';

-- Log-in sessions: the digest of each token handed out, its member and its end. The token
-- itself is never stored.
CREATE TABLE IF NOT EXISTS `service_tokens` (
  `digest` CHAR(64) NOT NULL,
  `account` VARCHAR(64) NOT NULL,
  `expires` DATETIME NOT NULL,
  PRIMARY KEY (`digest`),
  KEY `by_expiry` (`expires`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk COLLATE=gbk_nopad_bin;

-- Log-in and registration attempts per address and per account (the digest of each), counted
-- in fixed windows by the database's clock so that every instance of the service shares them.
CREATE TABLE IF NOT EXISTS `service_attempts` (
  `kind` VARCHAR(24) NOT NULL,
  `digest` CHAR(64) NOT NULL,
  `window_end` BIGINT NOT NULL,
  `attempts` INT NOT NULL,
  PRIMARY KEY (`kind`, `digest`),
  KEY `by_window_end` (`window_end`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk COLLATE=gbk_nopad_bin;

CREATE USER IF NOT EXISTS '{{USER}}'@'{{HOST}}' IDENTIFIED BY '{{PASSWORD}}';
ALTER USER '{{USER}}'@'{{HOST}}' IDENTIFIED BY '{{PASSWORD}}';
REVOKE ALL PRIVILEGES, GRANT OPTION FROM '{{USER}}'@'{{HOST}}';

-- Read only: the settings row, the four resource lists and the counting state.
GRANT SELECT ON `Quenbo盒子设置` TO '{{USER}}'@'{{HOST}}';
GRANT SELECT ON `精品资源` TO '{{USER}}'@'{{HOST}}';
GRANT SELECT ON `编程源码` TO '{{USER}}'@'{{HOST}}';
GRANT SELECT ON `软件辅助` TO '{{USER}}'@'{{HOST}}';
GRANT SELECT ON `活动线报` TO '{{USER}}'@'{{HOST}}';
GRANT SELECT ON `统计状态` TO '{{USER}}'@'{{HOST}}';

-- Members: log-in reads the row and rewrites a plain password as its hash; registration
-- inserts the row; opening, transfers and submissions change the balance, the receipt and the
-- review flag. 帐号状态, 投稿量 and ID stay as registration and the administrators leave them.
GRANT SELECT,
  INSERT (`账号`, `密码`, `Quenbo币`, `投稿量`, `帐号状态`, `回执消息`),
  UPDATE (`密码`, `回执消息`, `Quenbo币`, `正在审核的资源`)
  ON `Quenbo登录验证` TO '{{USER}}'@'{{HOST}}';

-- Write only: the welcome receipt and submissions for review.
GRANT INSERT (`ID`, `回执消息`) ON `审核回执` TO '{{USER}}'@'{{HOST}}';
GRANT INSERT (`ID`, `标题`, `说明`, `地址`, `审核状态`, `分类`) ON `投稿审核` TO '{{USER}}'@'{{HOST}}';

-- Visit statistics: the page-view counter and the address log.
GRANT SELECT, UPDATE (`SID`, `PV`) ON `Tallyx账号数据` TO '{{USER}}'@'{{HOST}}';
GRANT INSERT (`SID`, `IP`, `日期`) ON `TallyxIP数据库` TO '{{USER}}'@'{{HOST}}';

-- Its own tokens: issued at log-in, looked up on every member call, deleted at log-out and
-- once expired.
GRANT SELECT, INSERT, DELETE ON `service_tokens` TO '{{USER}}'@'{{HOST}}';

-- Its own attempt counts: counted at each log-in and registration, swept once their window ended.
GRANT SELECT, INSERT, UPDATE, DELETE ON `service_attempts` TO '{{USER}}'@'{{HOST}}';
