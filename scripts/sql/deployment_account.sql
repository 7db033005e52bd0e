-- The deployment account: the database account compiled into every client of a community.
-- Every member can read it from the program, so it may do exactly what the client's statements
-- need and nothing else: no DELETE, no DROP, no change of the settings row, of a password, of
-- an account's state or of a resource.
--
-- Run it as an administrator with the community database as the current database, once per
-- host the clients connect from, after filling in {{USER}}, {{HOST}} and {{PASSWORD}}
-- (scripts/db does this; `scripts/db account-sql --host %` prints it filled in). Running it
-- again resets the account to these grants. Triggers need the TRIGGER privilege, the events
-- below EVENT, PROCESS and CONNECTION ADMIN (or SUPER); they run as the administrator who ran
-- this file, so keep that account. Events run only with the event scheduler on: put
-- event_scheduler=ON into the server's configuration (scripts/db does); the SET GLOBAL below
-- only switches it on until the next restart. Statements inside BEGIN ... END blocks end with
-- the DELIMITER given before them.

CREATE USER IF NOT EXISTS '{{USER}}'@'{{HOST}}' IDENTIFIED BY '{{PASSWORD}}';
ALTER USER '{{USER}}'@'{{HOST}}' IDENTIFIED BY '{{PASSWORD}}';
REVOKE ALL PRIVILEGES, GRANT OPTION FROM '{{USER}}'@'{{HOST}}';

-- What one member can hold: a statement ends after 10 s, and the account may have at most
-- max_connections - 20 sessions, so administrators and the review always get in. The limit
-- counts per account row (user and host), so keep one host row per deployment; run this file
-- again after changing max_connections.
SET @deployment_limits = CONCAT('GRANT USAGE ON *.* TO ''{{USER}}''@''{{HOST}}'' WITH MAX_STATEMENT_TIME 10 ',
                                'MAX_USER_CONNECTIONS ', GREATEST(@@GLOBAL.max_connections - 20, 1));
PREPARE deployment_limits FROM @deployment_limits;
EXECUTE deployment_limits;
DEALLOCATE PREPARE deployment_limits;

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
-- insert says, so nobody registers with a balance of their choosing, and has a name that is not
-- empty or all spaces, tabs and full-width spaces (a visitor who has not logged in has the empty
-- name). Rows an
-- administrator inserts keep theirs.
DELIMITER $$
CREATE OR REPLACE TRIGGER `注册默认值_{{USER}}` BEFORE INSERT ON `Quenbo登录验证` FOR EACH ROW
BEGIN
  IF SUBSTRING_INDEX(USER(), '@', 1) = '{{USER}}' THEN
    IF TRIM(REPLACE(REPLACE(NEW.`账号`, '　', ' '), CHAR(9 USING gbk), ' ')) = '' THEN
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'empty account name';
    END IF;
    SET NEW.`Quenbo币` = '2', NEW.`投稿量` = '0', NEW.`帐号状态` = '正常', NEW.`正在审核的资源` = '0';
  END IF;
END$$
DELIMITER ;

CREATE OR REPLACE TRIGGER `统计站点不变_{{USER}}` BEFORE UPDATE ON `Tallyx账号数据` FOR EACH ROW
  SET NEW.`SID` = IF(SUBSTRING_INDEX(USER(), '@', 1) = '{{USER}}', OLD.`SID`, NEW.`SID`);

-- The account cannot be refused a change of its own password (SET PASSWORD needs no privilege),
-- so a member could lock every other member out by changing it. This event puts the deployment
-- password back within a second of any change. The password is no secret (every program file
-- holds it); only administrators can read events.
DELIMITER $$
CREATE OR REPLACE EVENT `部署账号密码_{{USER}}@{{HOST}}` ON SCHEDULE EVERY 1 SECOND DO
  IF EXISTS (SELECT 1 FROM mysql.global_priv
             WHERE User = '{{USER}}' AND Host = '{{HOST}}' AND
                   NOT (JSON_VALUE(Priv, '$.plugin') <=> 'mysql_native_password' AND
                        JSON_VALUE(Priv, '$.authentication_string') <=> PASSWORD('{{PASSWORD}}'))) THEN
    ALTER USER '{{USER}}'@'{{HOST}}' IDENTIFIED BY '{{PASSWORD}}';
  END IF$$
DELIMITER ;

-- A member can lift the statement limit of the own session (SET max_statement_time) and leave a
-- transaction open on other members' rows. Once a second this event ends the account's sessions
-- that run one statement for more than 11 s or sit idle for 5 s inside a transaction; the
-- client's own transactions never do either.
DELIMITER $$
CREATE OR REPLACE EVENT `部署账号看守_{{USER}}` ON SCHEDULE EVERY 1 SECOND DO
  FOR hostile IN (SELECT p.ID FROM information_schema.PROCESSLIST p
                  WHERE p.USER = '{{USER}}' AND
                        ((p.COMMAND = 'Query' AND p.TIME_MS >= 11000) OR
                         (p.COMMAND = 'Sleep' AND p.TIME_MS >= 5000 AND
                          p.ID IN (SELECT trx_mysql_thread_id FROM information_schema.INNODB_TRX)))) DO
    KILL CONNECTION hostile.ID;
  END FOR$$
DELIMITER ;

SET GLOBAL event_scheduler = ON;
