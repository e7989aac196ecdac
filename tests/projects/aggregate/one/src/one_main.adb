procedure One_Main is
begin
   null;
end One_Main;
