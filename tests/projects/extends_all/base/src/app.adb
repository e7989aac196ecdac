with Util;
procedure App is
begin
   Util.Run;
end App;
