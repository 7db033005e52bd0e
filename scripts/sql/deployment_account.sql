-- The deployment account: the database account compiled into every client of a community.
-- Every member can read it from the program, so it may do exactly what the client's statements
-- need and nothing else: no DELETE, no DROP, no change of the settings row, of a password, of
-- an account's state or of a resource.
--
-- Run it as an administrator with the community database as the current database, once per
-- host the clients connect from, after filling in {{USER}}, {{HOST}} and {{PASSWORD}}
-- (scripts/db does this; `scripts/db account-sql --host %` prints it filled in). Running it
-- again resets the account to these grants. Triggers need the TRIGGER privilege.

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

-- Members: log-in reads the row; registration inserts it; opening, transfers and submissions
-- change the balance, the receipt and the review flag. 密码, 帐号状态, 投稿量 and ID stay as
-- registration and the administrators leave them.
GRANT SELECT,
  INSERT (`账号`, `密码`, `Quenbo币`, `投稿量`, `帐号状态`, `回执消息`),
  UPDATE (`回执消息`, `Quenbo币`, `正在审核的资源`)
  ON `Quenbo登录验证` TO '{{USER}}'@'{{HOST}}';

-- Write only: the welcome receipt and submissions for review.
GRANT INSERT (`ID`, `回执消息`) ON `审核回执` TO '{{USER}}'@'{{HOST}}';
GRANT INSERT (`ID`, `标题`, `说明`, `地址`, `审核状态`, `分类`) ON `投稿审核` TO '{{USER}}'@'{{HOST}}';

-- Visit statistics: the page-view counter (its update names SID too, which the trigger below
-- keeps as it was) and the address log (its time stamp is the server's).
GRANT SELECT, UPDATE (`SID`, `PV`) ON `Tallyx账号数据` TO '{{USER}}'@'{{HOST}}';
GRANT INSERT (`SID`, `IP`, `日期`) ON `TallyxIP数据库` TO '{{USER}}'@'{{HOST}}';

-- A member registered through the client starts with the registration values whatever the
-- insert says, so nobody registers with a balance of their choosing. Rows an administrator
-- inserts keep theirs.
CREATE OR REPLACE TRIGGER `注册默认值_{{USER}}` BEFORE INSERT ON `Quenbo登录验证` FOR EACH ROW
  SET NEW.`Quenbo币` = IF(SUBSTRING_INDEX(USER(), '@', 1) = '{{USER}}', '2', NEW.`Quenbo币`),
      NEW.`投稿量` = IF(SUBSTRING_INDEX(USER(), '@', 1) = '{{USER}}', '0', NEW.`投稿量`),
      NEW.`帐号状态` = IF(SUBSTRING_INDEX(USER(), '@', 1) = '{{USER}}', '正常', NEW.`帐号状态`),
      NEW.`正在审核的资源` = IF(SUBSTRING_INDEX(USER(), '@', 1) = '{{USER}}', '0', NEW.`正在审核的资源`);

CREATE OR REPLACE TRIGGER `统计站点不变_{{USER}}` BEFORE UPDATE ON `Tallyx账号数据` FOR EACH ROW
  SET NEW.`SID` = IF(SUBSTRING_INDEX(USER(), '@', 1) = '{{USER}}', OLD.`SID`, NEW.`SID`);
